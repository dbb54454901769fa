#!/usr/bin/env bash
# A shop's day over midnight on the mini lane, the lane's clock moved (Tests/WallClock.cpp,
# preloaded): a sale in the evening, its change paid out; a second sale paid a quarter in the
# evening and two past midnight; the stop past midnight closes the evening's day in its own log and
# starts the next; a sale in the morning on a board started anew. Each day's files hold that
# day's lines only, and each day's summary adds up against that day's ledgers (Money.py --day):
# the evening's, the first board's note, first quarter and change (its sale going on past its end
# a part of its own); the next day's, the two other quarters and the second board's (that sale's
# evening quarter a part of its own). The stand-in's journal keeps the evening's records under its date once that day is
# closed.
#
# Usage: MiniLaneMidnight.sh <lanehost> <source tree> <laneboard> <simulator> <clock library>
set -euo pipefail
lanehost=$1
src=$2
simulator=$4:$5
. "$(dirname "$0")/LaneTree.sh"
. "$(dirname "$0")/BoardTree.sh"
# The board on the lane's clock too: it tells its ledgers at the midnight it runs past.
laneboard=$tree/laneboard-on-the-lanes-clock
# A sanitizer's runtime the simulator's preload names comes first for the board too.
runtime=$(tr ':' '\n' <<< "$4" | grep -E '/lib[at]san\.so' | head -n 1 || true)
printf '#!/bin/sh\nLD_PRELOAD=%s exec %s "$@"\n' "${runtime:+$runtime:}$5" "$3" > "$laneboard"
chmod +x "$laneboard"
money="$(dirname "$0")/Money.py"

cp "$(dirname "$0")/PayoutItems.txt" "$tree/Items.txt"
label=036000291452
export LANE_WALL_CLOCK_FILE=$tree/clock
# The lane's clock at the local time $1 from now on.
set_clock() {
  echo $(($(date -d "$1" +%s) - $(date +%s))) > "$tree/clock.new"
  mv "$tree/clock.new" "$tree/clock"
}
evening=2027-01-01
morning=2027-01-02

# Whether the application has had a line with $2 after its $3rd line with $1.
app_has_after_nth() {
  app_lines | awk -v first="$1" -v then="$2" -v nth="$3" \
    'seen && index($0, then) { found = 1 } index($0, first) && ++count == nth { seen = 1 } END { exit !found }'
}
# The item sold, then the pay label scanned once the lane is ready for it: $1 is the number of
# the sale in this run (default 1), so that an earlier sale's ready is not taken for this one's.
sell_item() {
  local nth=${1:-1}
  printf '%s\n' wait-scanner-on "label 08A$label" "weight 320 stable" | feed_board
  wait_app "item $label: scan, security record and sale record sent" "$nth"
  wait_until "the application did not get: cmd=READY_NEXT_ITEM_MSG after item $nth" \
    app_has_after_nth "cmd=ITEM_VALID_MSG ValidationStatus=VALIDATED MeasuredWeight=320" "cmd=READY_NEXT_ITEM_MSG" "$nth"
  printf '%s\n' wait-scanner-on "label 08A999999999993" wait-cash-on | feed_board
}
# A run on a board of its own at the local time $1: its first sale paid with a $10 note.
start_with_a_note_sale() {
  set_clock "$1"
  rm -f "$tree/scenario.fifo" "$board_socket"
  start_board_fed
  start_lane_on_board --application "$tree/Items.txt"
  wait_running
  wait_lane_takes_items
  sell_item
  feed_board <<< "note 24"
  wait_app "pay: paid out \$9.25"
}
stop_lane() {
  kill -TERM "$pid"
  wait_ended 400
  [ "$code" -eq 0 ] || { show_output; echo "lanehost ended with $code"; exit 1; }
}
stop_board() {
  end_board_feed
  kill -TERM "$board_pid"
  wait "$board_pid" || true
  cp "$tree/board.txt" "$tree/board-$1.txt"
}
# The lines of a board's log of the day $2 (run.sh keeps each day's under its date): those of
# the day it started in ($3) before its line of a midnight, those of the next after it.
of_day() {
  awk -v day="$2" -v first="$3" '/^--- [0-9-]+ / { first = $2 } first == day' "$tree/board-$1.txt"
}

# The evening: a $10 note pays $0.75, the change paid out; the next sale's first quarter too.
start_with_a_note_sale "$evening 23:50:00"
wait_app "bagging area: take out what lies in it (320 g)"
feed_board <<< "weight 0 stable"
wait_app "transaction started" 2
sell_item 2
feed_board <<< "coin 33"
wait_app "pay: \$0.25 taken; paid \$0.25 of \$0.75, \$0.50 to pay"
# Past midnight: two more quarters end that sale; the stop closes the evening, the quarter its
# sale still going on had taken a part of its own in each day.
set_clock "$morning 00:10:00"
wait_board_line "the day $evening ended while the board ran; its ledgers of that day:"
printf '%s\n' "coin 33" "coin 33" | feed_board
wait_app "pay: total \$0.75, paid \$0.75, change \$0.00"
stop_lane
cp "$tree/out.txt" "$tree/out-1.txt"
stop_board 1
grep -qxF "application: day $evening closed: 1 start: taken \$10.25, sold \$0.75, change paid \$9.25, owed \$0.00, in doubt \$0.00, to count \$0.00, in sales open at the day's end \$0.25" "$tree/out-1.txt" ||
  { cat "$tree/out-1.txt"; echo "the stop past midnight did not close the evening"; exit 1; }
grep -qxF "application: day: 0 starts so far (the lane runs since the day before): taken \$0.50, sold \$0.75, change paid \$0.00, owed \$0.00, in doubt \$0.00, to count \$0.00, taken before the day by its sales \$0.25" "$tree/out-1.txt" ||
  { cat "$tree/out-1.txt"; echo "the stop past midnight did not start the next day"; exit 1; }

# The morning, on a board started anew: a $10 note pays $0.75.
start_with_a_note_sale "$morning 09:00:00"
stop_lane
cp "$tree/out.txt" "$tree/out-2.txt"
stop_board 2
! grep -q "closed:" "$tree/out-2.txt" || { cat "$tree/out-2.txt"; echo "the morning closed a day again"; exit 1; }

# Each day's log holds its own lines: the evening's start, its sale and its closing (told, with
# its time, past midnight); the next day's two summaries, and its start.
for day in $evening $morning; do
  log=$tree/Application.$day.log
  [ "$day" != $morning ] || log=$tree/Application.log
  ! grep -vE "^$day [0-9]{2}:[0-9]{2}:[0-9]{2}\.[0-9]{3} |^$morning 00:10:[0-9.]* day $evening closed: " "$log" ||
    { echo "--- $log"; cat "$log"; echo "a line of another day in the log of $day"; exit 1; }
done
! grep -vE "^$evening " "$tree/Application.$evening.packets.log" ||
  { echo "a line of another day in the packets of $evening"; exit 1; }
grep -q "pay: paid out \$9.25" "$tree/Application.$evening.log" || { echo "the evening's payout is not in its log"; exit 1; }
grep -q "pay: total \$0.75, paid \$0.75, change \$0.00" "$tree/Application.log" ||
  { echo "the sale past midnight is not in the next day's log"; exit 1; }
# The evening's closing carries its own time: after the stop's signal that caused it, before
# the summary of the day now told after it.
closed_at=$(sed -n "s/^\($morning [0-9:.]*\) day $evening closed: .*/\1/p" "$tree/Application.$evening.log")
signal_at=$(sed -n "s/^\($morning [0-9:.]*\) lanehost: signal 15: .*/\1/p" "$tree/Application.log" | head -n 1)
summary_at=$(sed -n "s/^\($morning [0-9:.]*\) day: 0 starts so far .*/\1/p" "$tree/Application.log" | head -n 1)
[ -n "$closed_at" ] && [ -n "$signal_at" ] && [ -n "$summary_at" ] && [[ ! "$closed_at" < "$signal_at" ]] &&
  [[ ! "$summary_at" < "$closed_at" ]] ||
  { echo "the closing at '$closed_at' is not between the signal at '$signal_at' and the summary at '$summary_at'"; exit 1; }
tail -n 1 "$tree/Application.$evening.log" | grep -q "day $evening closed: 1 start: " ||
  { cat "$tree/Application.$evening.log"; echo "the evening's log does not end with its closing"; exit 1; }
grep -q "day: 1 start so far: taken \$10.50, sold \$1.50, change paid \$9.25, owed \$0.00, in doubt \$0.00, to count \$0.00, taken before the day by its sales \$0.25$" "$tree/Application.log" ||
  { cat "$tree/Application.log"; echo "the morning's summary counts another day"; exit 1; }

# Each day's summary against that day's ledgers: the evening's note, first quarter and change
# were the first board's ledgers at midnight; its last two quarters, the ledgers of its stop, were
# the next day's with the second board's.
# The first board ran past midnight: it told the evening's ledgers there and began anew.
of_day 1 $evening $evening > "$tree/ledgers-$evening.txt"
{ of_day 1 $morning $evening; of_day 2 $morning $morning; } > "$tree/ledgers-$morning.txt"
grep -qx "laneboard: acceptor ledger: B24:taken C33:taken" "$tree/ledgers-$evening.txt" ||
  { cat "$tree/board-1.txt"; echo "the evening's ledgers are not the board's at midnight"; exit 1; }
grep -qx "laneboard: acceptor ledger: C33:taken C33:taken" "$tree/ledgers-$morning.txt" ||
  { cat "$tree/board-1.txt"; echo "the morning's ledgers of the board that ran past midnight hold another day's"; exit 1; }
cat "$tree/ledgers-$evening.txt" "$tree/ledgers-$morning.txt"
python3 "$money" --day "$tree/Application.$evening.log" "$tree/ledgers-$evening.txt"
python3 "$money" --day "$tree/Application.log" "$tree/ledgers-$morning.txt"

# The journal: the evening's records kept under its date once the day was closed, and no more
# in the journal, but for the quarter of the sale that went on past midnight: the morning's
# summaries tell what it had taken the day before until the morning is closed too.
grep -q "^T $evening" "$tree/SaleJournal.$evening.txt" || { echo "the evening's records are not kept under its date"; exit 1; }
grep -q "^T ${evening}T[0-9:]* 2 25 25 75 " "$tree/SaleJournal.$evening.txt" ||
  { echo "the evening's quarter is not kept under its date"; exit 1; }
! grep -a "^[A-Z] $evening" "$tree/SaleJournal.txt" | grep -qv "^T ${evening}T[0-9:]* 2 25 25 75 " ||
  { echo "the journal still holds the evening's records"; exit 1; }
echo "the evening and the morning closed apart, each against its ledgers"
