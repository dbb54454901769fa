#!/usr/bin/env bash
# Sales as shoppers make them on the mini lane with the board program, one case each ($5):
# - ended-unpaid: a $2.49 item bagged, the transaction ended unpaid (SIGUSR1) and the bag
#   taken out: the next shopper's $1.00 item starts a sale from $0.00, the stand-in says
#   what it dropped, and a $10 note gets $9.00 change paid out;
# - bag-before-scan: after an ended transaction, something put in the empty bag and taken
#   out again before the first scan: the lane goes on selling, the item is sold and paid;
# - refused-then-sold: a scan while the lane clears the last shopper's bag is refused and
#   not charged; once the bag is out the same item, put in the bag as it is scanned, is
#   sold once;
# - change: an unknown label, two items and a partial payment (the pay button pressed
#   again in tender mode says what is left to pay), the change paid out in notes and coins;
#   a second sale whose change the dispensers cannot pay in full (cassette A down to one
#   note) says what was not paid out;
# - demo-sale: the shipped Config/Demo/Sale.txt with Config/Demo/Items.txt, as
#   docs/sample-lane.md shows it: its lines and the board's ledgers;
# and in each, every total, tender, change and payout adds up against the board's ledgers.
set -euo pipefail
lanehost=$1
src=$2
laneboard=$3
simulator=$4
case_name=$5
. "$(dirname "$0")/LaneTree.sh"
. "$(dirname "$0")/BoardTree.sh"

cat > "$tree/Items.txt" <<'ITEMS'
036000291452 NORMAL 100-120 2.49
012345678905 NORMAL 300-340 1.00
pay 999999999993
ITEMS
ready=cmd=READY_NEXT_ITEM_MSG
# Ledger lines the board must print exactly, where a case knows them.
ledgers=()

# The first shopper: the $2.49 item bagged, then the transaction ended unpaid with the bag
# taken out (the scenario's first lines up to the go that takes the bag out).
first_shopper_scenario='wait-open
wait-go
wait-scanner-on
label 08A036000291452
weight 110 stable
wait-go
weight 0 stable'
first_shopper() {
  wait_app "$ready"
  go_on
  wait_app "cmd=ITEM_VALID_MSG ValidationStatus=VALIDATED MeasuredWeight=110"
  wait_app "$ready" 2
  kill -USR1 "$pid"
  wait_app "transaction completed sent"
  wait_app "transaction ended unpaid: \$2.49 not charged"
}

case $case_name in
  ended-unpaid)
    start_board "$tree/scenario.txt" <<SCENARIO
$first_shopper_scenario
wait-go
wait-scanner-on
label 08A012345678905
weight 320 stable
wait-go
wait-scanner-on
label 08A999999999993
wait-cash-on
note 24
SCENARIO
    start_lane_on_board --application "$tree/Items.txt"
    wait_running
    first_shopper
    go_on
    wait_app "SecurityMessage=SCALE_ZERO"
    wait_app "transaction started" 2
    go_on
    wait_app "item 012345678905: scan, security record and sale record sent (\$1.00; total \$1.00)"
    wait_app "cmd=ITEM_VALID_MSG ValidationStatus=VALIDATED MeasuredWeight=320"
    go_on
    wait_app "pay: total \$1.00, paid \$10.00, change \$9.00; acceptors disabled, tender mode ended"
    wait_app "pay: paid out \$9.00"
    ;;
  bag-before-scan)
    start_board "$tree/scenario.txt" <<SCENARIO
$first_shopper_scenario
wait-go
weight 210 stable
pause 500
weight 0 stable
wait-go
wait-scanner-on
label 08A012345678905
weight 320 stable
wait-go
wait-scanner-on
label 08A999999999993
wait-cash-on
note 8
SCENARIO
    start_lane_on_board --application "$tree/Items.txt"
    wait_running
    first_shopper
    go_on
    wait_app "transaction started" 2
    go_on
    wait_app "SecurityMessage=EXTRA_ITEM_CORRECTED"
    go_on
    wait_app "cmd=ITEM_VALID_MSG ValidationStatus=VALIDATED MeasuredWeight=320"
    wait_app "item 012345678905: scan, security record and sale record sent (\$1.00; total \$1.00)"
    go_on
    wait_app "pay: total \$1.00, paid \$1.00, change \$0.00; acceptors disabled, tender mode ended"
    ;;
  refused-then-sold)
    start_board "$tree/scenario.txt" <<SCENARIO
wait-open
wait-go
wait-scanner-on
label 08A036000291452
weight 110 stable
wait-go
label 08A012345678905
wait-go
weight 0 stable
wait-scanner-on
label 08A012345678905
weight 320 stable
wait-go
wait-scanner-on
label 08A999999999993
wait-cash-on
note 8
SCENARIO
    start_lane_on_board --application "$tree/Items.txt"
    wait_running
    wait_app "$ready"
    go_on
    wait_app "cmd=ITEM_VALID_MSG ValidationStatus=VALIDATED MeasuredWeight=110"
    wait_app "$ready" 2
    kill -USR1 "$pid"
    wait_app "transaction ended unpaid: \$2.49 not charged"
    wait_app "SecurityMessage=SCALE_NOT_ZERO MeasuredWeight=110"
    # The next shopper scans while the last one's bag is still in: refused, not charged.
    go_on
    wait_app "item 012345678905: refused by the lane (ITEM_ACTIVATION_NOT_ALLOWED); not charged (total \$0.00)"
    # The bag out; the item again, its weight landing with its label.
    go_on
    wait_app "cmd=ITEM_VALID_MSG ValidationStatus=VALIDATED MeasuredWeight=320"
    wait_app "item 012345678905: scan, security record and sale record sent (\$1.00; total \$1.00)"
    go_on
    wait_app "pay: total \$1.00, paid \$1.00, change \$0.00; acceptors disabled, tender mode ended"
    ;;
  change)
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
wait-scanner-on
label 08A999999999993
wait-go
coin 33
wait-go
note 24
wait-go
cassette A 1
wait-scanner-on
label 08A036000291452
weight 540 stable
wait-go
wait-scanner-on
label 08A999999999993
wait-cash-on
note 24
SCENARIO
    start_lane_on_board --application "$tree/Items.txt"
    wait_running
    wait_app "$ready"
    go_on
    wait_app "item 036000291469: not in the item file; not sold, aborted"
    wait_app "$ready" 2
    go_on
    wait_app "cmd=ITEM_VALID_MSG ValidationStatus=VALIDATED MeasuredWeight=110"
    wait_app "$ready" 3
    go_on
    wait_app "cmd=ITEM_VALID_MSG ValidationStatus=VALIDATED MeasuredWeight=320"
    wait_app "item 012345678905: scan, security record and sale record sent (\$1.00; total \$3.49)"
    wait_app "$ready" 4
    go_on
    wait_app "pay: \$1.00 taken; paid \$1.00 of \$3.49, \$2.49 to pay"
    # The pay button again in tender mode: what is left to pay, and the acceptors stay on.
    go_on
    wait_app "pay: already in tender mode; \$2.49 to pay"
    go_on
    wait_app "pay: \$0.25 taken; paid \$1.25 of \$3.49, \$2.24 to pay"
    go_on
    wait_app "pay: total \$3.49, paid \$11.25, change \$7.76; acceptors disabled, tender mode ended"
    wait_app "pay: paid out \$7.76"
    # Cassette A ($1) down to one note: $7.51 of change asks for two of them.
    go_on
    wait_app "cmd=ITEM_VALID_MSG ValidationStatus=VALIDATED MeasuredWeight=110" 2
    go_on
    wait_app "pay: total \$2.49, paid \$10.00, change \$7.51; acceptors disabled, tender mode ended"
    wait_app "error: pay: the lane paid out \$6.51 of \$7.51; \$1.00 could not be paid out: the shopper is owed it"
    ;;
  demo-sale)
    cp "$src/Config/Demo/Items.txt" "$tree/Items.txt"
    start_board "$tree/scenario.txt" < "$src/Config/Demo/Sale.txt"
    start_lane_on_board --application "$tree/Items.txt"
    wait_running
    wait_app "item 036000291469: not in the item file; not sold, aborted"
    wait_app "item 012345678905: scan, security record and sale record sent (\$1.00; total \$2.00)"
    wait_app "pay: \$1.00 taken; paid \$1.00 of \$2.00, \$1.00 to pay"
    wait_app "pay: \$0.25 taken; paid \$1.25 of \$2.00, \$0.75 to pay"
    wait_app "pay: total \$2.00, paid \$11.25, change \$9.25; acceptors disabled, tender mode ended"
    wait_app "pay: paid out \$9.25"
    ledgers=("acceptor ledger: B8:taken C33:taken B24:taken" "coin dispenser ledger: 25"
             "note dispenser ledger: A A A A B")
    ;;
  *)
    echo "no case $case_name"
    exit 2
    ;;
esac
wait_board_line "scenario played"

kill -TERM "$pid"
wait_ended 400
[ "$code" -eq 0 ] || { show_output; echo "lanehost ended with $code"; exit 1; }
kill -TERM "$board_pid"
wait "$board_pid" || true
show_output
cat "$tree/board.txt"
! grep -q "Not Enough Item Buckets\|BARCODE_IGNORED_DUE_TO_DISABLE" "$tree/out.txt" || { echo "the lane held an item or the scanner"; exit 1; }
python3 "$(dirname "$0")/Money.py" "$tree/out.txt" "$tree/board.txt"
for ledger in "${ledgers[@]}"; do
  grep -qx "laneboard: $ledger" "$tree/board.txt" || { echo "not the board's ledger: $ledger"; exit 1; }
done
