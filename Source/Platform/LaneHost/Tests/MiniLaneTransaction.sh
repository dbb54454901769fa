#!/usr/bin/env bash
# A transaction on the mini lane as ./run.sh runs it: lanehost with its application stand-in
# on the device manager's link, the board program playing the shopper. The test tells the
# shopper to go on (SIGUSR1) once the application has what the last step should have
# brought, and checks what reached the application, in order:
# - the lane opens and idles (ready for an item, nothing else);
# - an item with the records [100, 120] weighed unstable, then stable at +110: validated
#   at 110, then ready for the next item;
# - an unscanned +200: an extra item, the scanner disabled, its tone in the sound output;
#   taking it out corrects it and the lane takes items again;
# - the board unplugged and plugged in again: the lane loses it and takes it back, the
#   next item validates, and no thread of the lane ended or started again;
# - an item never bagged: the not-in-bag prompts (the first one's tone in the sound output),
#   then validated not in bag;
# - paying: the pay button's label asks for tender mode, the application enables the
#   acceptors once it is granted, and a $10 note arrives as "CashCollected" of 1000; the
#   application then disables them, leaves tender mode and ends the transaction: the lane
#   asks for its bagging area to be cleared (220 g on it) and reports it clear once the bag
#   is out (a pay line of the item file it cannot read is reported at start);
# - an item whose item-file line cannot be read: the error at start, and its scan gets no
#   records, so it is aborted;
# - the transaction's end (SIGUSR1 to lanehost): the lane clears its bagging area, empty
#   already;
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
036000291452 NORMAL 100-120 1.00
012345678905 NORMAL 300-340 1.00
036000291469 NORMAL 100-x 1.00
pay 999999999993
pay 999999999994 999999999995
ITEMS

start_board "$tree/scenario.txt" <<'SCENARIO'
wait-open
wait-go
wait-scanner-on
label 08A036000291452
wait-go
weight 110 unstable
weight 110 stable
wait-go
weight 310 stable
wait-scanner-off
wait-go
weight 110 stable
# The board unplugged, then plugged in again once the lane lost it; the next item.
wait-go
unplug
wait-go
replug
wait-scanner-on
label 08A036000291452
wait-go
weight 220 stable
# (the board plugged in again)
wait-go
wait-scanner-on
label 08A012345678905
wait-go
# Paying: the pay button, then a $10 note once the lane takes notes.
wait-scanner-on
label 08A999999999993
wait-cash-on
note 24
wait-go
weight 0 stable
wait-go
wait-scanner-on
label 08A036000291469
SCENARIO
start_lane_on_board --application "$tree/Items.txt"
wait_running

# Waits up to 30 s until the lane's sound output holds the samples of the tone $1 (the
# beginning of them: the output plugin holds back up to one buffer until more comes).
# The lane's ALSA configuration needs no sound card, so a lane that plays nothing fails.
tone_in_output() {
  python3 - "$1" "$tree/Capture/LaneSound.raw" <<'PY2'
import sys
tone = open(sys.argv[1], 'rb').read()[44:44 + 4096]
try:
    played = open(sys.argv[2], 'rb').read()
except OSError:
    sys.exit(1)
sys.exit(0 if tone in played else 1)
PY2
}
wait_tone_played() {
  local tone=$tree/Sounds/Common/$1.wav
  [ -f "$tone" ] || { echo "no tone $tone"; exit 1; }
  wait_until "the samples of $1 are not in the lane's sound output" tone_in_output "$tone"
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
wait_board_line "scenario line 10: wait-scanner-off"
# --- Sound: the extra item's prompt plays its tone. The samples of ExtraItem.wav reach the
# lane's sound output (Capture/LaneSound.raw, before ALSA's null device).
wait_tone_played ExtraItem
go_on
wait_app "SecurityMessage=EXTRA_ITEM_CORRECTED"

# ---- The board unplugged and plugged in again between two items ----
# The lane's USB link loses the board (it searches again) and takes it back; the next
# item validates, and no thread of the lane ended or started again: a thread's start and
# end are the trace's "Thread loaded - initializing", "Starting thread" and "Thread
# shutting down" lines, each with the thread's name.
trace_lines() {
  cat "$tree"/Capture/Trace_*.xml 2>/dev/null | grep -F -- "$1" || true
}
# Whether the trace has $2 lines with $1 in all.
trace_has() {
  [ "$(trace_lines "$1" | wc -l)" -ge "$2" ]
}
# Waits up to 30 s until the trace has $2 lines with $1 in all.
wait_trace() {
  wait_until "the trace does not have: $1 ($2)" trace_has "$1" "$2"
}
thread_starts_and_ends() {
  cat "$tree"/Capture/Trace_*.xml |
    grep -e "<Msg>Thread loaded - initializing</Msg>" -e "<Msg>Starting thread</Msg>" -e "<Msg>Thread shutting down" |
    sed 's|.*<Msg>\([^<]*\)</Msg>.*<UniqueName>\([^<]*\)</UniqueName>.*|\2: \1|' | sort
}
lost="(SecM) : Device lost, searching for it again"
connected="SecM:LinuxUsb thread has finished connecting."
threads_before=$(thread_starts_and_ends)
connections=$(trace_lines "$connected" | wc -l)
[ "$(trace_lines "$lost" | wc -l)" -eq 0 ] || { echo "the board was lost before it was unplugged"; exit 1; }
go_on
wait_board_line "scenario line 15: unplug"
wait_trace "$lost" 1
# The terminal says so, once it goes and once it is back.
wait_for_line "is gone; the lane looks for it again"
go_on
wait_app "item 036000291452: scan, security record and sale record sent" 2
go_on
wait_app "cmd=ITEM_VALID_MSG ValidationStatus=VALIDATED MeasuredWeight=110" 2
wait_app "$ready" 4
# The link connected anew (the trace is written in batches: waited for only now, so the
# item's not-in-bag timers do not run meanwhile).
wait_trace "$connected" $((connections + 1))
wait_for_line "is back"
[ "$(grep -c "lanehost: the board of .* is gone" "$tree/out.txt")" -eq 1 ] || { show_output; echo "the board's going told more than once"; exit 1; }
threads_after=$(thread_starts_and_ends)
! grep -q "Thread shutting down" <<<"$threads_after" || { echo "$threads_after"; echo "a thread ended"; exit 1; }
[ "$threads_before" = "$threads_after" ] ||
  { diff <(echo "$threads_before") <(echo "$threads_after") || true; echo "a thread started again"; exit 1; }
# ---- (the board plugged in again) ----

go_on
wait_app "cmd=ITEM_VALID_MSG ValidationStatus=VALIDATED_NOT_IN_BAG"
# --- Sound: the first not-in-bag prompt plays its own tone.
wait_tone_played NotInBag
wait_app "$ready" 5
# Paying in tender mode: the note the board took reaches the application as a tender of
# its value; then the acceptors are off again and the lane takes items.
go_on
wait_app "cmd=START_TENDER_RESPONSE ValidStartMode=true"
wait_app "cmd=CashCollected Amount=1000 Display=\$10"
wait_app "pay: total \$3.00, paid \$10.00, change \$7.00; acceptors disabled, tender mode ended"
wait_board_line "scenario line 31: note 24"
# The paid sale ends the transaction: the lane asks for its bagging area to be cleared and
# sees it cleared once the bag is taken out; the next transaction starts then.
zeros=$(app_lines | grep -c "SecurityMessage=SCALE_ZERO" || true)
wait_app "transaction completed sent"
wait_app "SecurityMessage=SCALE_NOT_ZERO MeasuredWeight=220"
go_on
wait_app "SecurityMessage=SCALE_ZERO" $((zeros + 1))
wait_app "transaction started" 2
go_on
wait_app "item 036000291469: not in the item file; not sold, aborted"
wait_board_line "scenario played"
# The operator's end (SIGUSR1) of a transaction whose bagging area is empty: cleared at once.
kill -USR1 "$pid"
wait_app "transaction completed sent" 2
wait_app "SecurityMessage=SCALE_ZERO" $((zeros + 2))

kill -TERM "$pid"
wait_ended 400
[ "$code" -eq 0 ] || { show_output; echo "lanehost ended with $code"; exit 1; }
kill -TERM "$board_pid"
wait "$board_pid" || true

# No thread started again later in the run either (the trace is whole once the lane ended).
[ "$(thread_starts_and_ends | grep -v "Thread shutting down")" = "$threads_before" ] ||
  { thread_starts_and_ends; echo "a thread started again"; exit 1; }

app_lines > "$tree/app.txt"
cat "$tree/app.txt"
# The bad item-file line was reported before the application connected.
grep -q "^error: item file .* line 3: the weight range \"100-x\" is not <min>-<max> in grams" "$tree/app.txt"
grep -q "^error: item file .* line 5: a pay line is \"pay\" and the pay button's label" "$tree/app.txt"
# In order: validated at 110, ready; the extra item and its correction; the item after the
# board was plugged in again validated, ready; the prompts of the item never bagged, then
# its validation; the payment.
expected='cmd=ITEM_VALID_MSG ValidationStatus=VALIDATED MeasuredWeight=110
READY_NEXT_ITEM_MSG
SecurityMessage=EXTRA_ITEM_DETECTED MeasuredWeight=200
SecurityMessage=EXTRA_ITEM_CORRECTED
cmd=ITEM_VALID_MSG ValidationStatus=VALIDATED MeasuredWeight=110
READY_NEXT_ITEM_MSG
PLAY_NOT_ON_BELT_AUDIO1_MSG
PLAY_NOT_ON_BELT_AUDIO2_MSG
ValidationStatus=VALIDATED_NOT_IN_BAG
pay: total $3.00; tender mode asked
cmd=START_TENDER_RESPONSE ValidStartMode=true CurrentMode=TENDER_MODE
pay: tender mode; acceptors enabled
CashAcceptor/NoteIn cmd=CashCollected Amount=1000 Display=$10
pay: total $3.00, paid $10.00, change $7.00
transaction completed sent
cmd=STOP_TENDER_RESPONSE ValidStartMode=true CurrentMode=NORMAL_MODE
SecurityMessage=SCALE_NOT_ZERO MeasuredWeight=220
SecurityMessage=SCALE_ZERO
transaction started
not in the item file; not sold, aborted
transaction completed sent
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
# Every scan reaches the application as the label the bar-code configuration read, none as a
# keyed item: the validator took the scanner's symbology identifier.
for label in 036000291452 012345678905 999999999993 036000291469; do
  grep -q "Scanner/Scanner ScanDataLabel=$label\$" "$tree/app.txt" ||
    { echo "the scan of $label did not reach the application as its label"; exit 1; }
done
! grep "KeyedItemID=" "$tree/app.txt" || { echo "a scan reached the application as a keyed item"; exit 1; }
# The application's transaction start rolled the capture files: the transaction's lines are in
# files of transaction 00, not in the start-up's "-Initializing" ones.
ls "$tree/Capture" | grep -q '^Trace_00_[0-9]*\.xml$' ||
  { ls "$tree/Capture"; echo "the capture files did not roll with the transaction"; exit 1; }
