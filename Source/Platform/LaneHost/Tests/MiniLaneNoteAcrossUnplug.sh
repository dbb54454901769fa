#!/usr/bin/env bash
# A $10 note on the mini lane in tender mode with the board pulled straight after it: the
# lane loses the board with the note's escrow report (the note stays in the acceptor's
# escrow). Plugged in again, the lane asks its acceptors for their status before it enables
# them again, stacks the note it finds in escrow and tenders it: the application hears
# "CashCollected" of 1000 once and leaves tender mode, the board's ledger holds the note as
# taken, once, and the change of the $2.49 item sold before is paid out, the board's
# dispensers paying what the application was told.
set -euo pipefail
lanehost=$1
src=$2
laneboard=$3
simulator=$4
. "$(dirname "$0")/LaneTree.sh"
. "$(dirname "$0")/BoardTree.sh"

cat > "$tree/Items.txt" <<'ITEMS'
036000291452 NORMAL 100-120 2.49
pay 999999999993
ITEMS
start_board "$tree/scenario.txt" <<'SCENARIO'
wait-open
wait-go
# The lane reports it takes items before its scanner is enabled.
wait-scanner-on
label 08A036000291452
weight 110 stable
wait-go
wait-scanner-on
label 08A999999999993
wait-cash-on
# The note goes in once the application was told that the acceptors are enabled: pulled
# before that answer, the board takes the lane's enabling with it.
wait-go
note 24
unplug
wait-go
replug 60
SCENARIO
start_lane_on_board --application "$tree/Items.txt"
wait_running

lost="(SecM) : Device lost, searching for it again"
trace_has_lost() {
  # Read by grep itself: "cat | grep -q" fails under pipefail once the traces outgrow the
  # pipe, as cat is cut off when grep has found the line.
  grep -qF -- "$lost" "$tree"/Capture/Trace_*.xml 2>/dev/null
}

# The lane takes items: an item sold, then the pay button's label asks for tender mode.
wait_lane_takes_items
kill -USR1 "$board_pid"
wait_app "cmd=ITEM_VALID_MSG ValidationStatus=VALIDATED MeasuredWeight=110"
wait_app_after "cmd=ITEM_VALID_MSG ValidationStatus=VALIDATED MeasuredWeight=110" "cmd=READY_NEXT_ITEM_MSG"
kill -USR1 "$board_pid"
wait_app "pay: tender mode; acceptors enabled"
kill -USR1 "$board_pid"
wait_board_line "scenario line 15: unplug"
wait_until "the lane did not lose the board" trace_has_lost
kill -USR1 "$board_pid"
wait_board_line "scenario line 17: replug 60"
wait_app "cmd=CashCollected Amount=1000 Display=\$10"
wait_app "pay: total \$2.49, paid \$10.00, change \$7.51; acceptors disabled, tender mode ended"
wait_app "pay: paid out \$7.51"

kill -TERM "$pid"
wait_ended 400
[ "$code" -eq 0 ] || { show_output; echo "lanehost ended with $code"; exit 1; }
kill -TERM "$board_pid"
wait "$board_pid" || true
cat "$tree/board.txt"
[ "$(app_lines | grep -c "cmd=CashCollected" || true)" -eq 1 ] ||
  { app_lines; echo "the note was not tendered exactly once"; exit 1; }
grep -qx "laneboard: acceptor ledger: B24:taken" "$tree/board.txt" ||
  { echo "the board's ledger is not the one note taken"; exit 1; }
python3 "$(dirname "$0")/Money.py" "$tree/out.txt" "$tree/board.txt"
