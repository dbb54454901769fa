#!/usr/bin/env bash
# The lane killed (SIGKILL) in the middle of a payout and started again on the same board, one
# case each ($5): the cash module falls silent at a point of the payout, lanehost is killed
# while it is silent, started again, and the module answers. The payout was saved before its
# first dispense command went: the restarted lane settles it against the dispensers' records
# and tells the application what became of it, with its amount, once; then the next shopper's
# change is paid. Money.py checks every run's lines against the board's ledgers and the lane's
# books.
#   before-dispense  silent from the payout's first command (the coin dispenser's record ask):
#                    none of its commands arrived; the restarted lane finds them not on record,
#                    sends them again and pays the $9.25 whole
#   mid-notes        silent after 2 notes (the quarter's status lost in the silence): the
#                    records show the quarter and the 2 notes paid; $7.00 is owed
#   mid-notes-answering  as mid-notes, but the module answers before the lane starts again:
#                    the restarted lane learns the cassettes before the take-up, and only the
#                    next dispense tells the note dispenser well again
#   mid-notes-answering-empty  as mid-notes-answering, cassette A emptied before the next
#                    shopper's change: that change comes $4.00 short, owed for the empty
#                    cassette alone (the dispenser that paid is told back online, never named
#                    offline as the reason)
#   mid-notes-diagnostic-behind  as mid-notes-answering, but the module's reply to the
#                    restarted lane's diagnostic ask (D385, which finds the note dispenser
#                    well) goes right behind its reply to the record ask D38L4, the one the
#                    take-up takes as the note dispense's answer: the lane handles that reply,
#                    which tells the dispenser offline, with the diagnostic already behind it,
#                    so the word that it is back reaches the application before the offline;
#                    it must still end told back online
#   mid-notes-record-lost  as mid-notes-answering, but the reply to the note dispenser's
#                    record asked with its command is lost on the way: the module sends it
#                    again only to the restarted lane, which hears it first; it tells the count
#                    before the command, which must not read as the command not taken (the
#                    notes sent again to a module that answers: paid twice)
#   mid-coins        silent after 2 of the coins of $9.63 (the notes' command lost in the
#                    silence): the coins' stop is on record, the notes are sent again and the
#                    rest of the coins retried: the change is paid whole
#   mid-coins-answering  as mid-coins, but the module answers before the lane starts again, so
#                    the records may come before the cash table waits for the payout: paid whole
#   coins-first      silent from the coin dispense, before its first coin: its stop is on record,
#                    the coin sent again and the $9.25 paid whole; the coin dispenser, told offline
#                    for the stop, is told back online with the dispense that pays, once
#   coins-first-answering  as coins-first, the module answering before the lane starts again (a
#                    board that ./run.sh starts again on its memory)
#   rest-lost        the $5 cassette empty: the notes' reply lost, their record shows the $5
#                    not paid and the rest handed on to the $1 cassette, whose command the
#                    module loses as it falls silent; the restarted lane takes that rest up
#                    as saved (not on record: sent again) and pays the $9.25 whole, each note once
#   rest-at-start    the $5 cassette empty, the module one that repeats what is not
#                    acknowledged (./run.sh's board): the notes' response lost on the way and the
#                    module silent from the record asked after it, so the lane is killed before it
#                    heard the notes' answer; the restarted lane hears that response first, before
#                    the diagnostic that tells its cassettes, and hands the $5 not paid on to the $1
#                    cassette once they are known, as within a payout: the $9.25 paid whole, each
#                    note once
#   in-doubt         silent after 2 notes past the payout's bound: the payout is told in doubt,
#                    the lane killed after; the restarted lane settles what was in doubt
#   <case>-late      as <case>, the restarted lane's application connecting 8 s late
#                    (LANEHOST_APPLICATION_DELAY_MS), after the lane took the payout up and booked
#                    its report: the report and the dispenser told offline reach it once it is there
#   <case>-old-file  as <case>, the cash data rewritten before the restart as the earlier
#                    version kept it (the note dispenser's command apart from its share, in
#                    "/NoteDispenseOnRecord"): taken up exactly as the file of today is
set -euo pipefail
lanehost=$1
src=$2
laneboard=$3
simulator=$4
case_name=$5
. "$(dirname "$0")/LaneTree.sh"
. "$(dirname "$0")/BoardTree.sh"
money="$(dirname "$0")/Money.py"

cp "$(dirname "$0")/PayoutItems.txt" "$tree/Items.txt"
label=036000291452 price=0.75 change=9.25
old_file= late=
lose= answering= empty= behind=
case "$case_name" in *-old-file) old_file=1 case_name=${case_name%-old-file} ;; esac
case "$case_name" in *-late) late=1 case_name=${case_name%-late} ;; esac
case "$case_name" in *-empty) empty="cassette A 0" case_name=${case_name%-empty} ;; esac
case "$case_name" in
  before-dispense) cut="silent-at A8" ;;
  mid-notes|mid-notes-answering|in-doubt) cut="cut-note-dispense silent 2" ;;
  mid-notes-diagnostic-behind) cut="cut-note-dispense silent 2" behind="repeat-late-at D385 D38L4" answering=1 ;;
  mid-notes-record-lost)
    cut="cut-note-dispense silent 2" lose=$'cash-repeat on 60000\nlose-reply-at D38L' answering=1 ;;
  mid-coins|mid-coins-answering) label=036000291476 price=0.37 change=9.63 cut="cut-coin-dispense silent 2" ;;
  coins-first|coins-first-answering) cut="cut-coin-dispense silent 0" ;;
  rest-lost) cut=$'cassette B 0\nlose-reply-at D38B\nsilent-at D38B' ;;
  rest-at-start) cut=$'cash-repeat on 60000\ncassette B 0\nlose-reply-at D38B\nsilent-at D38L' answering=1 ;;
  *) echo "no case $case_name"; exit 2 ;;
esac
case "$case_name" in *-answering) answering=1 ;; esac
# The sale, the cut and the note; once the lane is killed and running again (a go), the module
# answers; then the next shopper, whose bag the restarted lane has asked to be taken out.
start_board "$tree/scenario.txt" <<SCENARIO
wait-open
wait-go
wait-scanner-on
label 08A$label
weight 320 stable
wait-go
wait-scanner-on
label 08A999999999993
wait-cash-on
${lose:+$lose
}$cut
note 24
wait-cash-silent
wait-go 60
${behind:+$behind
}cash-answer
$(next_shopper_steps "$label" 320)
label 08A999999999993
wait-cash-on
${empty:+$empty
}note 24
SCENARIO
start_lane_on_board --application "$tree/Items.txt"
wait_running
wait_lane_takes_items
go_on
wait_app "cmd=ITEM_VALID_MSG ValidationStatus=VALIDATED MeasuredWeight=320"
wait_app_after "cmd=ITEM_VALID_MSG ValidationStatus=VALIDATED MeasuredWeight=320" "cmd=READY_NEXT_ITEM_MSG"
go_on
wait_app "pay: paying out \$$change"
wait_until_in "$tree/board.txt" "the cash module did not fall silent" grep -q "^laneboard: scenario line [0-9]*: wait-cash-silent$" "$tree/board.txt"
# In doubt: killed once the payout is told so.
[ "$case_name" != in-doubt ] ||
  wait_app "error: pay: the lane paid out \$0.00 of \$9.25; what it paid of \$9.25 is unknown until the dispenser answers"
kill -KILL "$pid"
wait "$pid" 2>/dev/null || true
pid=
cp "$tree/out.txt" "$tree/out-1.txt"
if [ -n "$old_file" ]; then
  python3 - "$tree/Config/Lane/PersistedCashData.xml" <<'OLDFORM'
import re, sys
path = sys.argv[1]
text = open(path).read()
found = re.search(r"(\|NoteOut,-?\d+,-?\d+,-?\d+,-?\d+),([0-9A-Z.+]+)(?:,[0-9A-Z])?(?=[|;<])", text)
if not found:
    sys.exit("the note dispenser's command is not kept with its share:\n" + text)
record = "".join(part.replace(".", ":") + ";" for part in found.group(2).split("+"))
text = text[:found.start()] + found.group(1) + text[found.end():]
text = text.replace("</SavedPayouts>", "</SavedPayouts><NoteDispenseOnRecord>" + record + "</NoteDispenseOnRecord>", 1)
open(path, "w").write(text)
print("the cash data as the earlier version kept it: " + re.search(r"<SavedPayouts>.*</NoteDispenseOnRecord>", text).group(0))
OLDFORM
fi
# The module answers again before the restart, or once the restarted lane runs.
if [ -n "$answering" ]; then
  go_on
  wait_until_in "$tree/board.txt" "the cash module did not answer" grep -q "^laneboard: scenario line [0-9]*: cash-answer$" "$tree/board.txt"
fi
[ -z "$late" ] || export LANEHOST_APPLICATION_DELAY_MS=8000
start_lane_on_board --application "$tree/Items.txt"
unset LANEHOST_APPLICATION_DELAY_MS
wait_running
[ -n "$answering" ] || go_on
if [ -n "$late" ]; then
  # The payout's report booked before the application is there (a loaded machine may bring it
  # first all the same: then the case runs as the one it comes from).
  wait_until "the restarted lane did not report the payout" \
    grep -qF "Fail Dispense - About to Send Cash Machine Status" "$tree"/Capture/Trace*.xml
  grep -q "connected to the device manager" "$tree/out.txt" &&
    echo "the application connected before the payout's report: the case ran in the usual order"
fi
case "$case_name" in
  before-dispense)
    wait_app "pay: the payout cut off by the lane's stop: paid out \$9.25" ;;
  mid-notes|mid-notes-answering|mid-notes-record-lost|mid-notes-diagnostic-behind)
    # Why it is owed, and the dispenser told offline for it told back once it pays again.
    wait_app "error: pay: the payout cut off by the lane's stop: the lane paid out \$2.25 of \$9.25; \$7.00 could not be paid out: the shopper is owed it; NoteOut stopped part way with an error"
    wait_app "cash: NoteOut reports OFFLINE" ;;
  mid-coins|mid-coins-answering)
    wait_app "pay: the payout cut off by the lane's stop: paid out \$9.63" ;;
  coins-first|coins-first-answering)
    wait_app "pay: the payout cut off by the lane's stop: paid out \$9.25" ;;
  rest-lost|rest-at-start)
    wait_app "pay: the payout cut off by the lane's stop: paid out \$9.25" ;;
  in-doubt)
    wait_app "pay: the payout in doubt is settled: \$0.25 of \$0.25 paid out"
    wait_app "error: pay: the payout in doubt is settled: \$2.00 of \$9.00 paid out; \$7.00 could not be paid out: the shopper is owed it; NoteOut's record shows the rest did not go out" ;;
esac
# The next shopper: the bag out, the transaction started, the item bagged, paid.
wait_app "bagging area: take out what lies in it (320 g)"
go_on
wait_app "transaction started"
go_on
wait_app "cmd=ITEM_VALID_MSG ValidationStatus=VALIDATED MeasuredWeight=320"
wait_app_after "cmd=ITEM_VALID_MSG ValidationStatus=VALIDATED MeasuredWeight=320" "cmd=READY_NEXT_ITEM_MSG"
go_on
wait_app "pay: total \$$price, paid \$10.00, change \$$change; acceptors disabled, tender mode ended"
if [ -n "$empty" ]; then
  # Short for the empty cassette alone: the dispenser that paid is not the reason.
  wait_app "error: pay: the lane paid out \$5.25 of \$9.25; \$4.00 could not be paid out: the shopper is owed it"
  wait_app "cash: NoteOut: cassette A (\$1.00 notes) is empty or low: it paid 0 of the 4 notes asked"
  ! app_has "\$4.00 could not be paid out: the shopper is owed it; " || { app_lines; echo "the shortfall named a reason"; exit 1; }
else
  wait_app "pay: paid out \$$change"
fi
! app_has "of an earlier payout is still in doubt" || { app_lines; echo "the next change was held back"; exit 1; }
# Told back with the dispense that pays, which the payout's report may overtake: the
# report's booking is handled within its save, the notice after it.
[ "${case_name#mid-notes}" = "$case_name" ] || wait_app_after "cash: NoteOut reports OFFLINE" "cash: NoteOut is back online"
wait_board_line "scenario played"
stop_lane_and_board
show_output
cat "$tree/board.txt"
python3 "$money" --books "$tree/Config/Lane/PersistedCashData.xml" "$tree/out-1.txt" "$tree/out.txt" "$tree/board.txt"
[ "${case_name#mid-notes}" = "$case_name" ] || [ "$(app_lines | grep -c "cash: NoteOut is back online" || true)" -eq 1 ] ||
  { app_lines; echo "the note dispenser paying again was told back more than once"; exit 1; }
# A dispenser told offline at the take-up is told back online once, with the dispense that
# finds it paying: before the report of the payout it pays in (the take-up's, where the coins'
# rest is retried; else the next shopper's), which follows from the same save. One never told
# offline is never told back.
for dispenser in CoinOut NoteOut; do
  offline=$(app_lines | grep -n "cash: $dispenser reports .*OFFLINE" | head -1 | cut -d: -f1 || true)
  back=$(app_lines | grep -n "cash: $dispenser is back online" | head -1 | cut -d: -f1 || true)
  if [ -z "$offline" ]; then
    [ -z "$back" ] || { app_lines; echo "$dispenser was told back online, never told offline"; exit 1; }
    continue
  fi
  case "$case_name" in
    mid-coins*|coins-first*) report="^(error: )?pay: the payout cut off by the lane's stop: " ;;
    *) report='^pay: paid out \$|^error: pay: the lane paid out \$' ;;
  esac
  pays=$(app_lines | grep -nE "$report" | awk -F: -v after="$offline" '$1 > after { print $1; exit }')
  [ -n "$pays" ] || { app_lines; echo "no report of a payout $dispenser pays in after it was told offline"; exit 1; }
  [ -n "$back" ] && [ "$back" -gt "$offline" ] && [ "$back" -lt "$pays" ] &&
    [ "$(app_lines | grep -c "cash: $dispenser is back online" || true)" -eq 1 ] ||
    { app_lines; echo "$dispenser, told offline, was not told back online once before the report of the payout it pays in"; exit 1; }
  # Not told offline again by the answer that finds it well.
  [ "$(app_lines | grep -c "cash: $dispenser reports .*OFFLINE" || true)" -eq 1 ] ||
    { app_lines; echo "$dispenser was told offline more than once"; exit 1; }
done
# The restarted lane told the payout once, and keeps no payout once all is booked.
[ "$(grep -c "the payout cut off by the lane's stop" "$tree/out.txt" || true)" -le 1 ] ||
  { echo "the payout cut off was told twice"; exit 1; }
# The rest handed on was paid once, at the restart: every $9.00 in nine $1 notes.
[ "${case_name#rest-}" = "$case_name" ] || grep -qx "laneboard: note dispenser ledger:$(printf ' A%.0s' $(seq 1 18))" "$tree/board.txt" ||
  { echo "the note dispenser did not pay each change in nine \$1 notes once"; exit 1; }
! grep -q "<SavedPayouts>[^<]" "$tree/Config/Lane/PersistedCashData.xml" ||
  { cat "$tree/Config/Lane/PersistedCashData.xml"; echo "a payout is still saved"; exit 1; }
