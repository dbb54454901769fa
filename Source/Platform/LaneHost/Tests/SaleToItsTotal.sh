#!/usr/bin/env bash
# A sale that is not the demo's, on the mini lane with the board program: a label that is
# no item of the item file first, then two items at $1.00 each, paid with a $1 note, a 25c
# coin and a $10 note. The stand-in aborts the unknown item (the lane drops it and takes
# the next one, no "Not Enough Item Buckets"), counts each sale record's price, keeps tender
# mode until the amount paid reaches the total and ends it with the total, the amount paid
# and the change; the board takes all three tenders.
set -euo pipefail
lanehost=$1
src=$2
laneboard=$3
simulator=$4
. "$(dirname "$0")/LaneTree.sh"
. "$(dirname "$0")/BoardTree.sh"

cat > "$tree/Items.txt" <<'ITEMS'
036000291452 NORMAL 100-120 1.00
012345678905 NORMAL 300-340 1.00
pay 999999999993
ITEMS
start_board "$tree/scenario.txt" <<'SCENARIO'
wait-open
wait-go
wait-scanner-on
label 08A036000291469
wait-go
wait-scanner-on
label 08A036000291452
weight 110 stable
wait-go
wait-scanner-on
label 08A012345678905
weight 430 stable
wait-go
wait-scanner-on
label 08A999999999993
wait-cash-on
note 8
wait-go
coin 33
wait-go
note 24
SCENARIO
start_lane_on_board --application "$tree/Items.txt"
wait_running
ready=cmd=READY_NEXT_ITEM_MSG

wait_app "$ready"
go_on
wait_app "item 036000291469: not in the item file; not sold, aborted"
# The lane drops the aborted item and takes items again.
wait_app "$ready" 2
go_on
wait_app "cmd=ITEM_VALID_MSG ValidationStatus=VALIDATED MeasuredWeight=110"
wait_app "$ready" 3
go_on
wait_app "cmd=ITEM_VALID_MSG ValidationStatus=VALIDATED MeasuredWeight=320"
wait_app "$ready" 4
go_on
wait_app "pay: total \$2.00; tender mode asked"
wait_app "pay: \$1.00 taken; paid \$1.00 of \$2.00, \$1.00 to pay"
go_on
wait_app "pay: \$0.25 taken; paid \$1.25 of \$2.00, \$0.75 to pay"
go_on
wait_app "pay: total \$2.00, paid \$11.25, change \$9.25; acceptors disabled, tender mode ended"
wait_app "cmd=STOP_TENDER_RESPONSE"
wait_board_line "scenario played"

kill -TERM "$pid"
wait_ended 400
[ "$code" -eq 0 ] || { show_output; echo "lanehost ended with $code"; exit 1; }
kill -TERM "$board_pid"
wait "$board_pid" || true
show_output
cat "$tree/board.txt"
! grep -q "Not Enough Item Buckets\|tender mode refused\|^application: error" "$tree/out.txt" ||
  { echo "the unknown item held the lane"; exit 1; }
# The item was refused by an abort: no device error reached the application for it.
! app_lines | grep -q "DEVICE_ERROR_PACKET_ID" || { echo "a device error"; exit 1; }
# The board took the $1, the 25c and the $10.
grep -qx "laneboard: acceptor ledger: B8:taken C33:taken B24:taken" "$tree/board.txt" ||
  { echo "the board's ledger is not the three tenders taken"; exit 1; }
