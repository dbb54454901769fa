#!/usr/bin/env bash
# The scanner across a pulled board on the mini lane. The post-scan window is 3 s in this
# tree. A label read while the lane takes no items (an extra item in the bag) is told to the
# shopper with what the lane waits for, not dropped unsaid. The pay label's window is still open as the board is pulled
# and ends while it is away: plugged in again, the lane enables the scanner again as it has
# it, although the lane, in tender mode, does not get ready for the next item (the
# application enables the scanner only then).
set -euo pipefail
lanehost=$1
src=$2
laneboard=$3
simulator=$4
. "$(dirname "$0")/LaneTree.sh"
. "$(dirname "$0")/BoardTree.sh"

cat > "$tree/Items.txt" <<'ITEMS'
036000291452 NORMAL 100-120 1.00
pay 999999999993
ITEMS
sed -i "s|</BehavioralConfigValues>|<Config Name=\"ScannerTemporaryDisableTimeout\"><Value>3000</Value></Config></BehavioralConfigValues>|" \
  "$tree/Config/Personalizations/LaneOptions.xml"
start_board "$tree/scenario.txt" <<'SCENARIO'
wait-open
wait-go
wait-scanner-on
label 08A036000291452
pause 500
weight 110 stable
wait-go
# Something put in the bag without a scan: the lane disables the scanner. Put in once the
# application's enable for the next item has reached the scanner (which the post-scan
# window had off), so that the lane's disable is the last word; before it, that enable
# would come after the disable and the label would be sold with the weight.
wait-scanner-on
weight 310 stable
wait-scanner-off
label 08A036000291452
wait-go
weight 110 stable
wait-scanner-on
label 08A999999999993
wait-scanner-off
unplug
pause 3500
replug 60
wait-scanner-on 10
SCENARIO
start_lane_on_board --application "$tree/Items.txt"
wait_running
wait_lane_takes_items
go_on
wait_app_after "cmd=ITEM_VALID_MSG ValidationStatus=VALIDATED MeasuredWeight=110" "cmd=READY_NEXT_ITEM_MSG"
go_on
wait_app "scan: a label was read while 200 g put in without a scan lie in the bagging area: nothing sold; take out the item (200 g), then scan it"
go_on
wait_app "cmd=START_TENDER_RESPONSE ValidStartMode=true"
wait_board_line "scenario played"
kill -TERM "$pid"
wait_ended 400
[ "$code" -eq 0 ] || { show_output; echo "lanehost ended with $code"; exit 1; }
kill -TERM "$board_pid"
wait "$board_pid" || true
cat "$tree/board.txt"
# One label told, once; the lane never got ready for a next item after the pay label (until
# its shut-down).
[ "$(app_lines | grep -c "^scan: a label was read while" || true)" -eq 1 ] ||
  { app_lines; echo "the ignored label was not told once"; exit 1; }
app_lines | sed -n '/ScanDataLabel=999999999993/,/QUOR_PREPARE_FOR_SHUTDOWN/p' | { ! grep -q "cmd=READY_NEXT_ITEM_MSG$"; } ||
  { app_lines; echo "the lane got ready in tender mode: the scanner's enable was the application's"; exit 1; }
