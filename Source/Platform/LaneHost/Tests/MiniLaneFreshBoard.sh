#!/usr/bin/env bash
# The lane killed (SIGKILL) in a payout while the cash module is silent, and the board stopped
# and started afresh before the lane starts again: its counters back at 0 and its replies
# numbered from the start, as a module's are after a power cut that stopped lane and module
# together. One case each ($5):
#   first-dispense  the payout is the module's first dispense: the fresh module's records
#                   show no dispense taken, as they would had its commands never arrived
#   after-earlier   a sale paid out whole before it: the records show fewer dispenses than
#                   the count before the payout
#   report-booked   as after-earlier, but the lane is killed only once it has booked the
#                   payout's report (all of it in doubt at the payout's bound) and before the
#                   stand-in told it (each report held in the stand-in, LANEHOST_REPORT_HOLD_MS):
#                   the next start tells the kept report, then the fresh board's doubts
#   report-booked-records-queued  as report-booked, but the restarted lane's cash thread is held
#                   in the take-up's save (a slow disk, LANE_SLOW_SYNC_LIBRARY), and the
#                   application's ask to announce (the stand-in connecting 2 s after the lane
#                   listens) and then the fresh module's first reply (5 s late) wait behind it:
#                   the lane's records, built before that reply showed the module started afresh,
#                   reach the stand-in after the doubts the reply leaves to the count. The kept
#                   report is told as the count's, and the stop tells the doubt once
#   application-late  as after-earlier, but the restarted lane's stand-in connects only 3 s
#                   after the lane listens (LANEHOST_APPLICATION_DELAY_MS): the take-up on the
#                   fresh board is done and booked before the application is there, and is
#                   told to it once it is
#   counts-checked  as after-earlier, but the attendant first enters counts that cannot be
#                   right: NoteOut's above its $9.00 doubt, and one its $1 and $5 notes cannot
#                   make ($2.50), each refused and told with its reason, the doubt kept; then
#                   CoinOut's right count twice at one start (booked once, the second refused:
#                   nothing left in doubt), and at the next start NoteOut's right count twice
#                   the same way
#   recounted       as after-earlier, but the attendant's count of NoteOut is wrong though
#                   possible ($7.00: a $5 and two $1 notes, where the first board's ledger shows
#                   two $1 notes): booked, and at the next start recounted: counts a recount
#                   cannot be (above the $9.00 it settled, $2.50) refused with their reason and
#                   the count booked kept; $1.00 (wrong again, less) and then $2.00 booked as
#                   corrections of the count before, each told with the difference; $2.00 once
#                   more refused, changing nothing. The day's summary then equals both boards'
#                   ledgers, and so do the lane's books
#   <case>-kept-FF, <case>-kept-80  as <case>, the lane's last reply number before the kill
#                   FF (the file's kept number set so): the fresh module's first reply, 80,
#                   follows it as at the ordinary wrap; or 80: the fresh module's 80 reads as a
#                   repeat. Nothing tells the module's start, and its records show no dispense
#                   taken as they would had the commands never arrived: the same doubt, its
#                   word saying the module may have started afresh
# The restarted lane never sends the payout again: it tells it in doubt once, with its amount,
# each dispenser's share left to the attendant's count; the next shopper's change is paid whole
# on the fresh board; the stop tells what waits for a count, and so does the next start, where
# the attendant's count (lanehost --count, what the first board's ledger shows paid) settles
# it. Money.py checks the lanes' lines against both boards' ledgers and the lane's books.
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
# An orderly stop of the lane alone (the board serves on).
stop_lane() {
  kill -TERM "$pid"
  wait_ended 400
  [ "$code" -eq 0 ] || { show_output; echo "lanehost ended with $code"; exit 1; }
  pid=
}
label=036000291452 price=0.75 change=9.25
kept=
case "$case_name" in *-kept-*) kept=${case_name##*-kept-} case_name=${case_name%-kept-*} ;; esac
queued=
case "$case_name" in *-records-queued) queued=1 case_name=${case_name%-records-queued} ;; esac
case "$case_name" in
  first-dispense) sales=1 ;;
  after-earlier|report-booked|application-late|counts-checked|recounted) sales=2 ;;
  *) echo "no case $case_name"; exit 2 ;;
esac
# The first board: a sale paid out whole (after-earlier), then the sale whose payout the module
# falls silent in, after the quarter and 2 notes.
first_board_steps() {
  printf '%s\n' wait-open wait-go wait-scanner-on "label 08A$label" "weight 320 stable" wait-go wait-scanner-on
  if [ "$sales" -eq 2 ]; then
    printf '%s\n' "label 08A999999999993" wait-cash-on "note 24"
    next_shopper_steps "$label" 320
  fi
  printf '%s\n' "label 08A999999999993" wait-cash-on "cut-note-dispense silent 2" "note 24" wait-cash-silent
}
start_board "$tree/scenario-1.txt" < <(first_board_steps)
# The hold is long enough for the kill to come between the booking and the stand-in's word,
# and short enough for the first sale's report.
[ "$case_name" != report-booked ] || export LANEHOST_REPORT_HOLD_MS=5000
start_lane_on_board --application "$tree/Items.txt"
unset LANEHOST_REPORT_HOLD_MS
wait_running
wait_lane_takes_items
go_on
wait_app "cmd=ITEM_VALID_MSG ValidationStatus=VALIDATED MeasuredWeight=320"
wait_app_after "cmd=ITEM_VALID_MSG ValidationStatus=VALIDATED MeasuredWeight=320" "cmd=READY_NEXT_ITEM_MSG"
go_on
if [ "$sales" -eq 2 ]; then
  wait_app "pay: paid out \$$change"
  wait_app "bagging area: take out what lies in it (320 g)"
  go_on
  # The second sale's start: the first sale's line would let the next go follow this one at
  # once, and two signals the board has not taken yet are one go.
  wait_app "transaction started" 2
  go_on
  wait_app "cmd=ITEM_VALID_MSG ValidationStatus=VALIDATED MeasuredWeight=320" 2
  go_on
fi
wait_app "pay: paying out \$$change" "$sales"
wait_until_in "$tree/board.txt" "the cash module did not fall silent" grep -q "^laneboard: scenario line [0-9]*: wait-cash-silent$" "$tree/board.txt"
if [ "$case_name" = report-booked ]; then
  # Booked (the stand-in has it) and not told yet.
  wait_app "cmd=DispenseChangeFailed RequestedDispenseAmount=925"
  kill -KILL "$pid"
  ! app_has "pay: the lane paid out \$0.00 of \$$change" || { app_lines; echo "the report was told before the kill"; exit 1; }
else
  kill -KILL "$pid"
fi
wait "$pid" 2>/dev/null || true
pid=
cp "$tree/out.txt" "$tree/out-1.txt"
if [ -n "$kept" ]; then
  for books in "$tree/Config/Lane/PersistedCashData.xml" "$tree/Config/Lane/PersistedCashData.copy.xml"; do
    [ ! -f "$books" ] || sed -i "s|<CAD-CommSequenceNum>[0-9A-F]*</CAD-CommSequenceNum>|<CAD-CommSequenceNum>$kept</CAD-CommSequenceNum>|" "$books"
  done
  grep -q "<CAD-CommSequenceNum>$kept</CAD-CommSequenceNum>" "$tree/Config/Lane/PersistedCashData.xml" ||
    { cat "$tree/Config/Lane/PersistedCashData.xml"; echo "the kept number is not $kept"; exit 1; }
fi
# The power cut: the board stops (its ledgers told) and a new one starts, full and at 0.
kill -TERM "$board_pid"
wait "$board_pid" || true
mv "$tree/board.txt" "$tree/board-1.txt"
rm -f "$board_socket"
second_board_steps() {
  printf '%s\n' wait-open wait-go wait-scanner-on "label 08A$label" "weight 320 stable" wait-go wait-scanner-on \
    "label 08A999999999993" wait-cash-on "note 24"
}
factor=${LANEHOST_WAIT_FACTOR:-1}
if [ -n "$queued" ]; then
  # The fresh module's replies come 5 s late until the records are told.
  start_board_fed
  feed_board <<< "cash-delay $((5000 * factor))"
else
  start_board "$tree/scenario-2.txt" < <(second_board_steps)
fi
[ "$case_name" != application-late ] || export LANEHOST_APPLICATION_DELAY_MS=3000
if [ -n "$queued" ]; then
  # The first save of the cash data at this start, the take-up's, held 8 s: what comes meanwhile
  # waits in the cash thread's queue in the order it came.
  lane_simulator=$simulator
  simulator=$simulator:$LANE_SLOW_SYNC_LIBRARY
  export LANE_SLOW_SYNC_MATCH=PersistedCashData LANE_SLOW_SYNC_MS=$((8000 * factor)) LANE_SLOW_SYNC_SWITCH=$tree/hold-saves
  export LANEHOST_APPLICATION_DELAY_MS=$((2000 * factor))
  : > "$tree/hold-saves"
fi
start_lane_on_board --application "$tree/Items.txt"
unset LANEHOST_APPLICATION_DELAY_MS
if [ -n "$queued" ]; then
  wait_until "the take-up's save was not held" grep -q held "$tree/hold-saves"
  rm -f "$tree/hold-saves"
  simulator=$lane_simulator
  unset LANE_SLOW_SYNC_MATCH LANE_SLOW_SYNC_MS LANE_SLOW_SYNC_SWITCH
  told="pay: sale 2: the lane tells what became of its payout of \$9.25 cut off by the stop"
  wait_app "$told"
  # The order this case makes: the doubts left to the count first, then the records.
  app_lines | doubt="error: cash: NoteOut: what it paid of \$9.00 of a payout cannot be told" awk -v told="$told" \
    'index($0, told) == 1 { exit } index($0, ENVIRON["doubt"]) == 1 { seen = 1 } END { exit !seen }' ||
    { app_lines; echo "the records came before the doubts left to the count"; exit 1; }
  { echo "cash-delay 0"; second_board_steps; } | feed_board
  end_board_feed
fi
if [ "$case_name" = application-late ]; then
  # The doubt is left to the count on the books before the stand-in connects.
  wait_until "the take-up was not done before the application connected" \
    grep -q "<SavedPayouts>925:R:2.1|CoinOut,25,0,C,25|NoteOut,900,0,C,900</SavedPayouts>" "$tree/Config/Lane/PersistedCashData.xml"
  ! grep -q "connected to the device manager" "$tree/out.txt" || { show_output; echo "the application came first"; exit 1; }
fi
wait_running
# Told in doubt, each share left to a count; never paid again.
[ "$case_name" != report-booked ] ||
  wait_app "pay: sale 2: the lane tells what became of its payout of \$9.25 cut off by the stop"
wait_app "error: pay: the payout cut off by the lane's stop: the lane paid out \$0.00 of \$9.25; what it paid of \$9.25 is unknown"
wait_app "error: cash: CoinOut: what it paid of \$0.25 of a payout cannot be told by its records"
wait_app "error: cash: NoteOut: what it paid of \$9.00 of a payout cannot be told by its records"
[ -z "$kept" ] || wait_app "error: cash: CoinOut: what it paid of \$0.25 of a payout cannot be told by its records (its module may have started afresh"
# The next shopper, paid whole.
wait_app "cmd=READY_NEXT_ITEM_MSG"
go_on
wait_app "cmd=ITEM_VALID_MSG ValidationStatus=VALIDATED MeasuredWeight=320"
wait_app_after "cmd=ITEM_VALID_MSG ValidationStatus=VALIDATED MeasuredWeight=320" "cmd=READY_NEXT_ITEM_MSG"
go_on
wait_app "pay: total \$$price, paid \$10.00, change \$$change; acceptors disabled, tender mode ended"
wait_app "pay: paid out \$$change"
! app_has "of an earlier payout is still in doubt" || { app_lines; echo "the next change was held back"; exit 1; }
wait_board_line "scenario played"
stop_lane
wait_app "error: pay: the lane stops with \$9.25 of payouts in doubt until the attendant counts (CoinOut \$0.25, NoteOut \$9.00)"
# Left to the count, none of it is still awaited from a dispenser.
! app_has "of its payouts in doubt, their dispensers not having answered" || { app_lines; echo "the doubt is told twice"; exit 1; }
cp "$tree/out.txt" "$tree/out-2.txt"
grep -q "<SavedPayouts>925:R\(:[0-9.]*\)\?|CoinOut,25,0,C,25|NoteOut,900,0,C,900</SavedPayouts>" "$tree/Config/Lane/PersistedCashData.xml" ||
  { cat "$tree/Config/Lane/PersistedCashData.xml"; echo "the doubt is not on the books"; exit 1; }
# The first board paid the quarter and 2 notes of the payout cut off: what the attendant counts.
grep -q "^laneboard: coin dispenser ledger:.* 25$" "$tree/board-1.txt" &&
  grep -q "^laneboard: note dispenser ledger:.* A A$" "$tree/board-1.txt" ||
  { cat "$tree/board-1.txt"; echo "the first board did not pay the quarter and 2 notes"; exit 1; }
outs=("$tree/out-1.txt" "$tree/out-2.txt")
if [ "$case_name" = counts-checked ]; then
  # Counts that cannot be right are refused and told, nothing of them booked; a count entered
  # twice is booked once.
  start_lane_on_board --application "$tree/Items.txt" --count NoteOut=5000 --count NoteOut=250 --count CoinOut=25 \
    --count CoinOut=25
  wait_running
  refused="error: cash: the attendant's count of"
  wait_app "$refused NoteOut (\$50.00 paid) is refused: \$50.00 is more than the \$9.00 in doubt; nothing of it is booked, and the \$9.00 stays in doubt until a right count is entered"
  wait_app "$refused NoteOut (\$2.50 paid) is refused: \$2.50 cannot be paid in \$1.00 and \$5.00 alone; nothing of it is booked, and the \$9.00 stays in doubt until a right count is entered"
  wait_app "pay: the payout in doubt is settled: \$0.25 of \$0.25 paid out"
  wait_app "$refused CoinOut (\$0.25 paid) is refused: CoinOut has no payout in doubt left to a count; nothing of it is booked"
  # Only the sending is told as the count goes: the lane's booking or refusal follows.
  wait_app "cash: the attendant's count of NoteOut (\$50.00 paid) is sent; the lane books it or refuses it"
  ! app_has "of its doubt paid" || { app_lines; echo "a count is told paid before the lane booked it"; exit 1; }
  # The doubt the counts did not settle is told at this start, once.
  wait_app "error: cash: NoteOut: what it paid of \$9.00 of a payout cannot be told by its records"
  stop_lane
  wait_app "error: pay: the lane stops with \$9.00 of payouts in doubt until the attendant counts (NoteOut \$9.00)"
  [ "$(app_lines | grep -c "NoteOut: what it paid of \$9.00 of a payout cannot be told" || true)" -eq 1 ] ||
    { app_lines; echo "the doubt kept was not told once"; exit 1; }
  [ "$(app_lines | grep -c "the payout in doubt is settled" || true)" -eq 1 ] ||
    { app_lines; echo "a count was booked twice, or one that cannot be right was booked"; exit 1; }
  grep -q "<SavedPayouts>925:R\(:[0-9.]*\)\?|NoteOut,900,0,C,900</SavedPayouts>" "$tree/Config/Lane/PersistedCashData.xml" ||
    { cat "$tree/Config/Lane/PersistedCashData.xml"; echo "the refused counts changed the doubt"; exit 1; }
  cp "$tree/out.txt" "$tree/out-3.txt"
  outs+=("$tree/out-3.txt")
  start_lane_on_board --application "$tree/Items.txt" --count NoteOut=200 --count NoteOut=200
  wait_running
  wait_app "$refused NoteOut (\$2.00 paid) is refused: NoteOut has no payout in doubt left to a count; nothing of it is booked"
elif [ "$case_name" = recounted ]; then
  # A wrong count its denominations can make is booked: nothing can tell it wrong yet.
  start_lane_on_board --application "$tree/Items.txt" --count CoinOut=25 --count NoteOut=700
  wait_running
  wait_app "pay: the payout in doubt is settled: \$0.25 of \$0.25 paid out"
  wait_app "error: pay: the payout in doubt is settled: \$7.00 of \$9.00 paid out; \$2.00 could not be paid out: the shopper is owed it"
  stop_lane
  cp "$tree/out.txt" "$tree/out-3.txt"
  outs+=("$tree/out-3.txt")
  # The recounts, in the order entered: each checked against the doubt the count settled.
  start_lane_on_board --application "$tree/Items.txt" --count NoteOut=950 --count NoteOut=250 --count NoteOut=100 \
    --count NoteOut=200 --count NoteOut=200
  wait_running
  refused="error: cash: the attendant's count of"
  stays="nothing of it is booked, and the count booked of the \$9.00 in doubt settled last stays"
  wait_app "$refused NoteOut (\$9.50 paid) is refused: \$9.50 is more than the \$9.00 in doubt; $stays \$7.00 paid"
  wait_app "$refused NoteOut (\$2.50 paid) is refused: \$2.50 cannot be paid in \$1.00 and \$5.00 alone; $stays \$7.00 paid"
  wait_app "error: pay: the recount of NoteOut corrects the payout in doubt settled before: \$1.00 of \$9.00 paid out, not \$7.00 (\$6.00 less); \$8.00 could not be paid out: the shopper is owed it"
  wait_app "error: pay: the recount of NoteOut corrects the payout in doubt settled before: \$2.00 of \$9.00 paid out, not \$1.00 (\$1.00 more); \$7.00 could not be paid out: the shopper is owed it"
  wait_app "$refused NoteOut (\$2.00 paid) is refused: NoteOut has no payout in doubt left to a count; nothing of it is booked: it is the count booked already of the \$9.00 in doubt settled last"
  [ "$(app_lines | grep -c "the recount of NoteOut corrects" || true)" -eq 2 ] ||
    { app_lines; echo "a recount was not booked once, or one that cannot be right was booked"; exit 1; }
  ! app_has "the payout in doubt is settled" || { app_lines; echo "a recount was told as a settlement"; exit 1; }
  # The count booked last is kept with the books: a later recount is checked against it.
  grep -q "<CountsBooked>CoinOut,25,25,2.1;NoteOut,900,200,2.1</CountsBooked>" "$tree/Config/Lane/PersistedCashData.xml" || { cat "$tree/Config/Lane/PersistedCashData.xml"; echo "the count booked last is not on the books"; exit 1; }
else
  # A start without the count tells the doubt again; with it, the count settles it.
  start_lane_on_board --application "$tree/Items.txt" --count CoinOut=25 --count NoteOut=200
  wait_running
  wait_app "pay: the payout in doubt is settled: \$0.25 of \$0.25 paid out"
fi
[ "$case_name" = recounted ] ||
  wait_app "error: pay: the payout in doubt is settled: \$2.00 of \$9.00 paid out; \$7.00 could not be paid out: the shopper is owed it"
stop_lane_and_board
# The start whose count settles a doubt tells it settled, not in doubt again just before.
! app_lines | grep -q "^error: cash: [A-Za-z]*: what it paid of .* cannot be told by its records" ||
  { app_lines; echo "the doubt counted was told again before it was settled"; exit 1; }
settled_here=2
case "$case_name" in counts-checked) settled_here=1 ;; recounted) settled_here=0 ;; esac
[ "$(app_lines | grep -c "the payout in doubt is settled" || true)" -eq "$settled_here" ] ||
  { app_lines; echo "a count was not booked once"; exit 1; }
show_output
mv "$tree/board.txt" "$tree/board-2.txt"
! grep -q "<SavedPayouts>[^<]" "$tree/Config/Lane/PersistedCashData.xml" ||
  { cat "$tree/Config/Lane/PersistedCashData.xml"; echo "a payout is still saved"; exit 1; }
# Both boards' ledgers as one.
for ledger in "acceptor ledger" "coin dispenser ledger" "note dispenser ledger"; do
  echo "laneboard: $ledger:$(sed -n "s/^laneboard: $ledger://p" "$tree/board-1.txt" "$tree/board-2.txt" | tr '\n' ' ')"
done > "$tree/boards.txt"
cat "$tree/boards.txt"
python3 "$money" --books "$tree/Config/Lane/PersistedCashData.xml" "${outs[@]}" "$tree/out.txt" "$tree/boards.txt"
if [ "$case_name" = recounted ]; then
  # The day's summary after the recounts: every cent of both boards' ledgers where it went.
  grep -q "day: 4 starts so far: taken \$30.00, sold \$2.25, change paid \$20.75, owed \$7.00, in doubt \$0.00, to count \$0.00$" "$tree/Application.log" ||
    { cat "$tree/Application.log"; echo "the day's summary is not the ledgers'"; exit 1; }
  python3 "$money" --day "$tree/Application.log" "$tree/boards.txt"
fi
# The cut payout was told once, and never paid again: the second board paid only the next change.
[ "$(grep -c "the payout cut off by the lane's stop" "$tree/out-2.txt" || true)" -eq 1 ] ||
  { echo "the payout cut off was not told once"; exit 1; }
grep -q "^laneboard: coin dispenser ledger: 25$" "$tree/board-2.txt" &&
  grep -q "^laneboard: note dispenser ledger: A A A A B$" "$tree/board-2.txt" ||
  { cat "$tree/board-2.txt"; echo "the fresh board paid more than the next change"; exit 1; }
