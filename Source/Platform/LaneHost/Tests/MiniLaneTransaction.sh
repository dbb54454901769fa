#!/usr/bin/env bash
# A transaction on the mini lane as ./run.sh runs it: lanehost with its application stand-in
# on the device manager's link, the board program playing the shopper. The test tells the
# shopper to go on (SIGUSR1) once the application has what the last step should have
# brought, and checks what reached the application, in order:
# - the lane opens and idles (ready for an item, nothing else);
# - an item with the records [100, 120] weighed unstable, then stable at +110: validated
#   at 110, then ready for the next item;
# - an unscanned +200: an extra item, the scanner disabled; taking it out corrects it and
#   the lane takes items again;
# - an item never bagged: the not-in-bag prompts, then validated not in bag;
# - paying: the pay button's label asks for tender mode, the application enables the
#   acceptors once it is granted, and a $10 note arrives as "CashCollected" of 1000; the
#   application then disables them and leaves tender mode (a pay line of the item file it
#   cannot read is reported at start);
# - an item whose item-file line cannot be read: the error at start, and its scan gets no
#   records;
# - the transaction's end (SIGUSR1 to lanehost): the lane asks for its bagging area to be
#   cleared (110 g on it) and reports it clear once the bag is out;
# and SIGTERM ends the lane with exit 0.
set -euo pipefail
lanehost=$1
src=$2
laneboard=$3
simulator=$4
. "$(dirname "$0")/LaneTree.sh"
. "$(dirname "$0")/BoardTree.sh"

# Short not-in-bag prompts keep the never-bagged item quick.
sed -i "s|</BehavioralConfigValues>|<Config Name=\"NIBGeneralItemsAudio1\"><Value>1</Value></Config><Config Name=\"NIBGeneralItemsAudio2\"><Value>1</Value></Config><Config Name=\"AddlGeneralItemsTime\"><Value>1</Value></Config></BehavioralConfigValues>|" \
  "$tree/Config/Personalizations/LaneOptions.xml"
cat > "$tree/Items.txt" <<'ITEMS'
036000291452 NORMAL 100-120
012345678905 NORMAL 300-340
036000291453 NORMAL 100-x
pay 999999999993
pay 999999999994 999999999995
ITEMS

start_board "$tree/scenario.txt" <<'SCENARIO'
wait-open
wait-go
label 08036000291452
wait-go
weight 110 unstable
weight 110 stable
wait-go
weight 310 stable
wait-scanner-off
wait-go
weight 110 stable
wait-go
label 08012345678905
wait-go
# Paying: the pay button, then a $10 note once the lane takes notes.
label 08999999999993
wait-cash-on
note 24
wait-go
label 08036000291453
wait-go
weight 0 stable
SCENARIO
start_lane_on_board --application "$tree/Items.txt"
wait_running

# The application's lines so far.
app_lines() {
  grep "^application: " "$tree/out.txt" | sed 's/^application: //' | grep -v "^DEVICE_NOTIFY_PACKET_ID\|^DEVICE_STATUS_UPDATE_PACKET_ID"
}
# Waits up to 30 s until the application has had $2 lines with $1 in all.
wait_app() {
  for _ in $(seq 1 300); do
    [ "$(app_lines | grep -cF -- "$1" || true)" -ge "${2:-1}" ] && return 0
    sleep 0.1
  done
  app_lines; echo "--- board"; cat "$tree/board.txt"; echo "the application did not get: $1 (${2:-1})"; exit 1
}
go_on() {
  kill -USR1 "$board_pid"
}
ready=cmd=READY_NEXT_ITEM_MSG

wait_app "$ready"
mark=$(app_lines | wc -l)
go_on
wait_app "item 036000291452: scan, security record and sale record sent"
# Idle until the scan: ready for an item, nothing about items.
! app_lines | head -n "$mark" | grep -q "ITEM_VALID_MSG\|EXTRA_ITEM\|ERROR" || { app_lines; echo "not idle"; exit 1; }
go_on
wait_app "cmd=ITEM_VALID_MSG ValidationStatus=VALIDATED MeasuredWeight=110"
wait_app "$ready" 3
go_on
wait_app "SecurityMessage=EXTRA_ITEM_DETECTED MeasuredWeight=200"
wait_board_line "scenario line 9: wait-scanner-off"
go_on
wait_app "SecurityMessage=EXTRA_ITEM_CORRECTED"
go_on
wait_app "cmd=ITEM_VALID_MSG ValidationStatus=VALIDATED_NOT_IN_BAG"
wait_app "$ready" 4
# Paying in tender mode: the note the board took reaches the application as a tender of
# its value; then the acceptors are off again and the lane takes items.
go_on
wait_app "cmd=START_TENDER_RESPONSE ValidStartMode=true"
wait_app "cmd=CashCollected Amount=1000 Display=\$10"
wait_app "paid 1000; acceptors disabled, tender mode ended"
wait_board_line "scenario line 18: note 24"
go_on
wait_app "item 036000291453: not in the item file; no records"
# The application ends the transaction: the lane asks for its bagging area to be cleared
# and sees it cleared once the bag is taken out.
zeros=$(app_lines | grep -c "SecurityMessage=SCALE_ZERO" || true)
kill -USR1 "$pid"
wait_app "transaction completed sent"
wait_app "SecurityMessage=SCALE_NOT_ZERO MeasuredWeight=110"
go_on
wait_app "SecurityMessage=SCALE_ZERO" $((zeros + 1))
wait_board_line "scenario played"

kill -TERM "$pid"
wait_ended 400
[ "$code" -eq 0 ] || { show_output; echo "lanehost ended with $code"; exit 1; }
kill -TERM "$board_pid"
wait "$board_pid" || true

app_lines > "$tree/app.txt"
cat "$tree/app.txt"
# The bad item-file line was reported before the application connected.
grep -q "^error: item file .* line 3: the weight range \"100-x\" is not <min>-<max> in grams" "$tree/app.txt"
grep -q "^error: item file .* line 5: a pay line is \"pay\" and the pay button's label" "$tree/app.txt"
# In order: validated at 110, ready; the extra item and its correction; the prompts of the
# item never bagged, then its validation.
expected='cmd=ITEM_VALID_MSG ValidationStatus=VALIDATED MeasuredWeight=110
READY_NEXT_ITEM_MSG
SecurityMessage=EXTRA_ITEM_DETECTED MeasuredWeight=200
SecurityMessage=EXTRA_ITEM_CORRECTED
PLAY_NOT_ON_BELT_AUDIO1_MSG
PLAY_NOT_ON_BELT_AUDIO2_MSG
ValidationStatus=VALIDATED_NOT_IN_BAG
pay: tender mode asked
cmd=START_TENDER_RESPONSE ValidStartMode=true CurrentMode=TENDER_MODE
pay: tender mode; acceptors enabled
CashAcceptor/NoteIn cmd=CashCollected Amount=1000 Display=$10
paid 1000
cmd=STOP_TENDER_RESPONSE ValidStartMode=true CurrentMode=NORMAL_MODE
transaction completed sent
SecurityMessage=SCALE_NOT_ZERO MeasuredWeight=110
SecurityMessage=SCALE_ZERO'
python3 - "$tree/app.txt" "$expected" <<'PY'
import sys
lines = open(sys.argv[1]).read().splitlines()
at = 0
for part in sys.argv[2].splitlines():
    while at < len(lines) and part not in lines[at]:
        at += 1
    if at == len(lines):
        sys.exit("not in order: " + part)
    at += 1
PY
