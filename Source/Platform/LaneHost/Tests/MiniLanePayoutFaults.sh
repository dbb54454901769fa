#!/usr/bin/env bash
# A payout cut on the mini lane: an item paid with a $10 note, whose change is cut, one case
# each ($5). The change is paid in coins and notes ($9.25 for the $0.75 item: a quarter, four
# $1 notes and a $5; the coin dispenser's first dispense of the run), unless a case says
# otherwise. Whatever the cut, the application stand-in hears one report of the payout within
# the bound (15 s by the lane's own trace), naming what was paid, what is in doubt and what is
# owed, which add up to what was asked; what was in doubt is settled once the module answers;
# and the board's ledgers and the lane's books agree with what it heard (Money.py):
#   pull-<ms>             the board pulled <ms> after the lane heard the note stacked (0 to
#                         150; the link's own waits), plugged in again 0.3 s later: the lane
#                         asks the dispensers after their dispenses and pays what they had not,
#                         so the change is paid out once, whole, straight or through a doubt
#                         settled (a pull before the lane heard the stacked report takes the
#                         report with it: the lost note of the cash module's faults)
#   pull-repeating-<ms>   the same pull (60 to 160 ms), plugged in again 2.5 s later, on a
#                         module that repeats (./run.sh's board), its coin dispense stopped
#                         before any coin and the notes' response lost in the pull and sent
#                         again right after the record the lane asks once the board is back:
#                         the record answers the notes, the coins' retry is paid once, and
#                         the repeated response is not booked a second time
#   silent-<n>-<answer>   the cash module falls silent as the notes are paid, after <n> of
#                         them (the coins' status going into the silence), and answers again
#                         after <answer> seconds (or never): within the bound the dispenses on
#                         record are booked and the rest owed; past it the payout is told in
#                         doubt, and settled with what was paid once the module answers
#   silent-coins-<answer> the module silent as the coin dispenser takes its command, before
#                         any coin: within the bound the notes, whose command went into the
#                         silence, are sent again, the coin dispenser's stop is on record and
#                         the quarter is paid again: the change is paid out whole
#   notes-then-coins      cassette A empty, $9.63 for a $0.37 item: the coins' dispense goes
#                         silent at 0 coins (the module answers 3 s later: stopped, nothing
#                         paid), the notes sent again go silent after their $5 note: the report
#                         names the $0.63 owed beside the $9.00 in doubt
#   first-record-pull     the board pulled as the coin dispenser's first record ask of the
#                         payout comes, its dispense lost with it; first-record-silent: the
#                         module silent from that ask for 3 s: the dispenser knows its count
#                         from the lane's start, so the dispense is found not taken, sent again
#                         and paid; the next shopper's coins are paid too
#   two-bounds            the module silent at the coin dispense's command for 20 s: both
#                         dispensers run out of their bound together, and the payout gets one
#                         report, then the two settlements
#   two-pulls             the board pulled as the coins' dispense comes and again as the notes'
#                         record is asked once it is back: the coins are counted paid or in
#                         doubt, never both
#   late-record-pull      $9.00 in notes: the record asked with the first dispense is answered
#                         late, after the dispense's response (the module sends its reply
#                         again past it); the next dispense is cut by a pull as its record is
#                         asked with it, so both are lost: the late count (the one before the
#                         first dispense) does not pass for the count now, and the next notes,
#                         not on record, are sent again and paid, not booked from the first
#                         dispense's record
#   second-<late|never>   the module falls silent after 2 notes of $9.00 and answers again
#                         without its note dispenser: the payout is told in doubt, and the next
#                         shopper pays while it is: that change is not paid as if the first had
#                         settled (the note dispenser in doubt takes no dispense) and is told
#                         owed whole; the dispenser back after it ("late"), the first payout is
#                         settled with its 2 notes; never back, the stop tells the payout in
#                         doubt with its amount
#   stop-paying           the lane stopped while the note dispenser is silent, before the
#                         payout's bound: the stop tells the payout in progress with its amount
#   stop-slow             the lane stopped (SIGTERM) while a payout on a slow module (each
#                         reply 300 ms late) is being paid: the stop waits for it, and the
#                         payout is told paid before the lane has stopped, not cut off
#   empty-cassette        the $1 cassette empty: each $9.00 pays its $5 note and owes $4.00,
#                         counted from nothing each time (the next does not count the last
#                         sale's $5 again); each names the cassette that ran out, and the note
#                         dispenser, which goes on paying, is never told offline
#   empty-five            the $5 cassette empty, the $1 cassette full: each $9.00 is paid whole,
#                         the $5 its cassette could not pay handed on to the $1 notes within
#                         the payout; the cassette that ran out is told, no dispenser offline
#   empty-five-repeated   the same, on a module that sends the first dispense's response
#                         again right after the record the lane asks with the $5 handed on:
#                         that response is not taken as the handed-on dispense's, whose own
#                         answer is booked: $9.00 paid, nine $1 notes on the ledger
#   wrap-lost-response    $9.00 in notes, the record asked with their dispense numbered 254, the
#                         module's last number before its wrap: the dispense's response, 255, is
#                         lost on the way and sent again right after the record the lane asks
#                         when it does not come, numbered 128. The lane reads 128 after 254 as
#                         a module started afresh (or a reply lost at the wrap) and tells the
#                         notes to the attendant's count; the response that follows is the one
#                         lost, after the record asked with its command: it is taken, and the
#                         doubt told is told settled, $9.00 paid, nothing left to a count
#   empty-five-few-ones   the $5 cassette empty and 7 $1 notes: the $5 handed on finds the $1
#                         cassette empty part way, its last $2 owed ($7.00 of $9.00 paid); the
#                         next $9.00, both cassettes empty, is owed whole
#   ones-out              the $1 cassette taken out before the start (the lane learns B alone):
#                         each $9.00 pays the $5 note the cassette there can pay and owes $4.00
#   silent-start          the cash module silent for the lane's first 3 s (its dispensers'
#                         diagnostic and records, asked at the connection, lost): the note
#                         dispenser learns its cassettes at the dispense and the change is paid
#   refill-in-silence     the $1 cassette out at the start (the lane learns B alone), put
#                         back while the cash module is silent past a reply's bound in
#                         tender mode: once the module answers, the note dispenser asks
#                         its cassettes again and the $9.00 is paid whole from A and B
#   low-tube              the penny tube holds 2 coins as a $0.97 item's $9.03 is paid out:
#                         the lane pays the two, names the penny tube and owes the last cent;
#                         the next $9.03 is counted from nothing (the earlier coins are not
#                         counted again) and owes its three cents, never a negative amount
#   full-low-tube         the penny tube holds 4 coins as $9.03 is paid out: paid whole, told as
#                         paid, the low tube on a line of its own, the dispenser never offline;
#                         the next $9.03 gets the last penny and owes two
#   short-tubes           no quarters, dimes or pennies as $9.63 is paid out: the shortfall
#                         names each of the three tubes
#   dry-silent            both cassettes and the coin tubes empty, and the module silent from
#                         the note dispense for 20 s (the coins' short status came, their record
#                         did not): the payout is told in doubt within its bound, before its
#                         settlements (both unpaid); the dispensers filled again, the next change
#                         is paid whole
# Then the next shopper's item is paid with $10: a settled payout holds no change behind it.
set -euo pipefail
lanehost=$1
src=$2
laneboard=$3
simulator=$4
case_name=$5
# The stop that waits for a payout needs the lane's own object manager and its 10 s bound.
[ "$case_name" != stop-slow ] || object_manager=lane
. "$(dirname "$0")/LaneTree.sh"
. "$(dirname "$0")/BoardTree.sh"
money="$(dirname "$0")/Money.py"

cp "$(dirname "$0")/PayoutItems.txt" "$tree/Items.txt"
label=036000291452 price=0.75 change=9.25
case "$case_name" in
  second-*|late-record-pull|stop-paying|stop-slow|empty-cassette|empty-five*|ones-out|silent-start|refill-in-silence|wrap-lost-response) label=012345678905 price=1.00 change=9.00 ;;
  low-tube|full-low-tube) label=036000291469 price=0.97 change=9.03 ;;
  notes-then-coins|short-tubes) label=036000291476 price=0.37 change=9.63 ;;
esac
# The item bagged, the pay label; then the note and what cuts the payout.
sale="wait-scanner-on
label 08A$label
weight 320 stable
wait-go
wait-scanner-on
label 08A999999999993
wait-cash-on"
# When the module answers again after the cut (never: it does not).
answer=
lead=
opened=
case "$case_name" in
  pull-repeating-*)
    # As ./run.sh runs the board: its module repeats what the lane did not acknowledge, here
    # the notes' response past the record the lane asks once the board is back, while the
    # payout waits on the coins' retry.
    link_waits=lane
    board_options="--memory $tree/CashModule.memory"
    ms=${case_name#pull-repeating-}
    cut="cut-coin-dispense stop 0
repeat-late-at D38B D38L
note 24
wait-stacked-heard
pause $ms
unplug
pause 2500
replug 60" ;;
  pull-*)
    # The link's own waits, as ./run.sh has them: the payout's window as a shopper sees it.
    link_waits=lane
    ms=${case_name#pull-}
    cut="note 24
wait-stacked-heard
pause $ms
unplug
pause 300
replug 60" ;;
  silent-start)
    lead=cash-silent
    opened="pause 3000
cash-answer"
    cut="note 24" ;;
  low-tube)
    cut="coin-tubes 50 50 2
note 24" ;;
  full-low-tube)
    cut="coin-tubes 50 50 4
note 24" ;;
  short-tubes)
    cut="coin-tubes 0 0 0
note 24" ;;
  dry-silent)
    answer=20
    cut="cassette A 0
cassette B 0
coin-tubes 0 0 0
cut-note-dispense silent 0
note 24
wait-cash-silent
pause 20000
cassette A 50
cassette B 50
coin-tubes 50 50 50
cash-answer" ;;
  empty-cassette)
    cut="cassette A 0
note 24" ;;
  empty-five)
    cut="cassette B 0
note 24" ;;
  empty-five-repeated)
    cut="cassette B 0
repeat-also-at D38B D38L
note 24" ;;
  ones-out)
    lead="cassette A out"
    cut="note 24" ;;
  empty-five-few-ones)
    cut="cassette B 0
cassette A 7
note 24" ;;
  refill-in-silence)
    # Silent 8 s: the idle acceptor's poll goes 5 s after the module's last answer and is
    # not answered within the 2 s bound; the status asked again is answered at once after.
    lead="cassette A out"
    cut="cash-silent
cassette A 50
pause 8000
cash-answer
pause 2500
note 24" ;;
  notes-then-coins)
    answer=20
    cut="cassette A 0
cut-coin-dispense silent 0
note 24
wait-cash-silent
cut-note-dispense silent 1
pause 3000
cash-answer
wait-cash-silent
pause 20000
cash-answer" ;;
  first-record-pull)
    cut="pull-at A8
note 24
wait-pulled
pause 300
replug 60" ;;
  first-record-silent)
    answer=3
    cut="silent-at A8
note 24
wait-cash-silent
pause 3000
cash-answer" ;;
  two-bounds)
    answer=20
    cut="silent-at A2
note 24
wait-cash-silent
pause 20000
cash-answer" ;;
  two-pulls)
    cut="pull-at A2
pull-at D38L
note 24
wait-pulled
pause 300
replug 60
wait-pulled
pause 300
replug 60" ;;
  late-record-pull)
    cut="repeat-late-at D38L D38B
note 24" ;;
  wrap-lost-response)
    cut="number-at D38L 254
repeat-late-at D38B D38L
note 24" ;;
  second-*)
    answer=${case_name#second-}
    cut="cut-note-dispense silent 2
note 24
wait-cash-silent
note-dispenser off
cash-answer" ;;
  stop-slow)
    answer=
    cut="note 24
cash-delay 300" ;;
  stop-paying)
    answer=never
    cut="cut-note-dispense silent 0
note 24
wait-cash-silent" ;;
  silent-coins-*)
    answer=${case_name#silent-coins-}
    cut="cut-coin-dispense silent 0
note 24
wait-cash-silent"
    [ "$answer" = never ] || cut="$cut
pause $((answer * 1000))
cash-answer" ;;
  silent-*)
    rest=${case_name#silent-}
    notes=${rest%%-*}
    answer=${rest#*-}
    cut="cut-note-dispense silent $notes
note 24
wait-cash-silent"
    [ "$answer" = never ] || cut="$cut
pause $((answer * 1000))
cash-answer" ;;
  *) echo "no case $case_name"; exit 2 ;;
esac
# The next shopper, once the first payout is told (none while the module stays silent: it
# takes no note): the first shopper's bag is taken out, the paid sale having ended its
# transaction, and the next sale starts from an empty bagging area.
next_sale=yes
case "$case_name" in
  silent-*-never|stop-paying|stop-slow) next_sale= ;;
esac
next=
[ -z "$next_sale" ] || next="$(next_shopper_steps "$label" 320)
label 08A999999999993
wait-cash-on
note 24"
# The next notes' record ask, sent with their dispense, pulls the board: both are lost.
[ "$case_name" != late-record-pull ] || next="${next%note 24}pull-at D38L
note 24
wait-pulled
pause 300
replug 60"
# The note dispenser back once the second payout is told.
[ "$case_name" != second-late ] || next="$next
wait-go
note-dispenser on"
start_board "$tree/scenario.txt" <<SCENARIO
$lead
wait-open
$opened
wait-go
$sale
$cut
$next
SCENARIO
ready_after_second_item() {
  app_lines | awk '/cmd=ITEM_VALID_MSG ValidationStatus=VALIDATED MeasuredWeight=320/ { n++ }
                   n == 2 && /cmd=READY_NEXT_ITEM_MSG/ { found = 1 } END { exit !found }'
}
# Whether the application has had $1 reports of payouts.
reports_told() {
  [ "$(app_lines | grep -cE "^(pay: (the payout cut off by the lane's stop: )?paid out|error: pay: (the payout cut off by the lane's stop: )?the lane paid out)" || true)" -ge "$1" ]
}
# Whether nothing the application was told is still in doubt: asked of Money.py again only
# once lanehost has printed more (a Python at each look of a 20 s wait cost seconds of a
# loaded machine's processor).
doubt_looked_at=
nothing_in_doubt() {
  local size
  size=$(stat -c %s "$tree/out.txt")
  [ "$size" != "$doubt_looked_at" ] || return 1
  doubt_looked_at=$size
  [ "$(python3 "$money" --open-doubt "$tree/out.txt")" = 0 ]
}
app_has_none() {
  ! app_has "$1" || { app_lines; echo "told: $1"; exit 1; }
}
start_lane_on_board --application "$tree/Items.txt"
wait_running
wait_lane_takes_items
go_on
wait_app "cmd=ITEM_VALID_MSG ValidationStatus=VALIDATED MeasuredWeight=320"
wait_app_after "cmd=ITEM_VALID_MSG ValidationStatus=VALIDATED MeasuredWeight=320" "cmd=READY_NEXT_ITEM_MSG"
go_on
paid="pay: total \$$price, paid \$10.00, change \$$change; acceptors disabled, tender mode ended"
wait_app "$paid"
if [ "$case_name" = stop-slow ]; then
  # Stopped while the payout is paid: the stop waits for its report, told before the lane's end.
  wait_app "pay: paying out \$9.00"
  stop_lane_and_board
  show_output
  cat "$tree/board.txt"
  awk '/^(application: )?pay: paid out \$9\.00$/ { paid = 1 } /^lanehost: stopped/ { exit !paid } END { if (!paid) exit 1 }' "$tree/out.txt" ||
    { echo "the payout was not told paid before the lane stopped"; exit 1; }
  app_has_none "error: pay: the lane stops while paying out"
  # Released by the payout's report, not by the delay's bound.
  grep -q "The lane is done [0-9]* ms after the request to shut down" "$tree/Capture/AppShutdown.log" ||
    { cat "$tree/Capture/AppShutdown.log"; echo "the stop ran to its bound"; exit 1; }
  python3 "$money" --books "$tree/Config/Lane/PersistedCashData.xml" "$tree/out.txt" "$tree/board.txt"
  exit
fi
if [ "$case_name" = stop-paying ]; then
  # Stopped inside the payout's bound: the stop tells what was being paid out.
  wait_app "pay: paying out \$9.00"
  stop_lane_and_board
  show_output
  cat "$tree/board.txt"
  app_has "error: pay: the lane stops while paying out \$9.00; what it paid of \$9.00 is unknown until the lane's next start asks the dispensers' records" ||
    { echo "the stop did not tell the payout in progress"; exit 1; }
  grep -qx "laneboard: note dispenser ledger:" "$tree/board.txt" || { echo "the note dispenser paid in its silence"; exit 1; }
  # The delay's bound ran out with the payout held: the cash thread lets go at the shut-down
  # rather than posting it to itself again.
  # (Its trace may come after the capture thread ended: then in Console.log.)
  grep -qa "(Cash) The shut-down came before the device had finished" "$tree"/Capture/Trace_*.xml "$tree/Capture/Console.log" ||
    { echo "the cash thread did not hold the stop for its payout"; exit 1; }
  ! grep -qa "Wating on Cash State Finalization" "$tree"/Capture/Trace_*.xml "$tree/Capture/Console.log" ||
    { echo "the shut-down was posted again"; exit 1; }
  python3 "$money" "$tree/out.txt" "$tree/board.txt"
  exit
fi
# What the first payout leaves in doubt (all of it, unless a report says less).
in_doubt=$change
coins_told_paid=
# One report of the payout (its bound is checked in the lane's trace below); what it left in
# doubt settled once the module answers.
wait_until_in "$tree/out.txt" "the payout was not told" reports_told 1
case "$answer" in
  never|late) ;;
  *) wait_until_in "$tree/out.txt" "what was in doubt was not settled" nothing_in_doubt ;;
esac
case "$case_name" in
  silent-start|refill-in-silence|first-record-*|silent-coins-1|silent-coins-5)
    wait_app "pay: paid out \$$change" ;;
  wrap-lost-response)
    wait_app "error: pay: the lane paid out \$0.00 of \$9.00; what it paid of \$9.00 is unknown until the attendant counts the dispenser"
    wait_app "error: cash: NoteOut: what it paid of \$9.00 of a payout cannot be told by its records (its module started afresh, or lost a reply at its number wrap"
    wait_app "pay: the payout in doubt is settled: \$9.00 of \$9.00 paid out"
    # Told settled after it was told left to the count, never before.
    app_has_after "NoteOut: what it paid of \$9.00 of a payout cannot be told" "pay: the payout in doubt is settled: \$9.00" ||
      { app_lines; echo "the doubt was told settled before it was told"; exit 1; } ;;
  empty-five|empty-five-repeated)
    wait_app "pay: paid out \$9.00"
    wait_app "cash: NoteOut: cassette B (\$5.00 notes) is empty or low: it paid 0 of the 1 notes asked" ;;
  empty-five-few-ones)
    wait_app "error: pay: the lane paid out \$7.00 of \$9.00; \$2.00 could not be paid out: the shopper is owed it"
    wait_app "cash: NoteOut: cassette B (\$5.00 notes) is empty or low: it paid 0 of the 1 notes asked"
    wait_app "cash: NoteOut: cassette A (\$1.00 notes) is empty or low: it paid 3 of the 5 notes asked" ;;
  low-tube)
    wait_app "error: pay: the lane paid out \$9.02 of \$9.03; \$0.01 could not be paid out: the shopper is owed it"
    wait_app "cash: CoinOut: the \$0.01 coin tube is empty or low: the dispense came \$0.01 short" ;;
  full-low-tube)
    wait_app "pay: paid out \$9.03"
    wait_app "cash: CoinOut reports LOW_COIN_WARNING: a coin tube is low or empty" ;;
  short-tubes)
    wait_app "error: pay: the lane paid out \$9.00 of \$9.63; \$0.63 could not be paid out: the shopper is owed it"
    wait_app "cash: CoinOut: the \$0.25, \$0.10 and \$0.01 coin tubes are empty or low: the dispense came \$0.63 short" ;;
  ones-out)
    wait_app "error: pay: the lane paid out \$5.00 of \$9.00; \$4.00 could not be paid out: the shopper is owed it" ;;
  empty-cassette)
    wait_app "error: pay: the lane paid out \$5.00 of \$9.00; \$4.00 could not be paid out: the shopper is owed it"
    wait_app "cash: NoteOut: cassette A (\$1.00 notes) is empty or low: it paid 0 of the 4 notes asked" ;;
  notes-then-coins)
    wait_app "error: pay: the lane paid out \$0.00 of \$9.63; what it paid of \$9.00 is unknown until the dispenser answers; \$0.63 could not be paid out: the shopper is owed it"
    wait_app "error: pay: the payout in doubt is settled: \$5.00 of \$9.00 paid out; \$4.00 could not be paid out: the shopper is owed it" ;;
  silent-0-1|silent-0-5)
    wait_app "error: pay: the lane paid out \$0.25 of \$9.25; \$9.00 could not be paid out: the shopper is owed it" ;;
  silent-2-1|silent-2-5)
    wait_app "error: pay: the lane paid out \$2.25 of \$9.25; \$7.00 could not be paid out: the shopper is owed it" ;;
  dry-silent)
    wait_app "error: pay: the lane paid out \$0.00 of \$9.25; what it paid of \$9.25 is unknown until the dispenser answers"
    wait_app "error: pay: the payout in doubt is settled: \$0.00 of \$0.25 paid out; \$0.25 could not be paid out: the shopper is owed it"
    wait_app "error: pay: the payout in doubt is settled: \$0.00 of \$9.00 paid out; \$9.00 could not be paid out: the shopper is owed it"
    # The report before its settlements.
    app_has_after "what it paid of \$9.25 is unknown" "the payout in doubt is settled: \$0.00 of \$9.00" ||
      { app_lines; echo "a settlement came before its payout's report"; exit 1; } ;;
  silent-coins-*|two-bounds)
    wait_app "error: pay: the lane paid out \$0.00 of \$9.25; what it paid of \$9.25 is unknown until the dispenser answers"
    wait_app "cash: CoinOut: the dispenser does not answer; what it paid of \$0.25 is unknown until it answers"
    wait_app "cash: NoteOut: the dispenser does not answer; what it paid of \$9.00 is unknown until it answers"
    if [ "$answer" != never ]; then
      wait_app "error: pay: the payout in doubt is settled: \$0.00 of \$0.25 paid out; \$0.25 could not be paid out"
      wait_app "error: pay: the payout in doubt is settled: \$0.00 of \$9.00 paid out; \$9.00 could not be paid out"
    fi ;;
  second-*)
    wait_app "error: pay: the lane paid out \$0.00 of \$9.00; what it paid of \$9.00 is unknown until the dispenser answers"
    wait_app "cash: NoteOut: the dispenser does not answer; what it paid of \$9.00 is unknown until it answers" ;;
  silent-*)
    # The coin dispenser may answer before the note command silences the module: the lane
    # then tells the quarter paid and only the notes in doubt (the coin ledger is checked
    # against it below); else the quarter is in doubt too, and settled with the notes.
    if app_has "error: pay: the lane paid out \$0.25 of \$9.25; what it paid of \$9.00 is unknown until the dispenser answers"; then
      coins_told_paid=yes
      in_doubt=9.00
    else
      wait_app "error: pay: the lane paid out \$0.00 of \$9.25; what it paid of \$9.25 is unknown until the dispenser answers"
    fi
    wait_app "cash: NoteOut: the dispenser does not answer; what it paid of \$9.00 is unknown until it answers"
    if [ "$answer" != never ]; then
      [ -n "$coins_told_paid" ] || wait_app "pay: the payout in doubt is settled: \$0.25 of \$0.25 paid out"
      wait_app "error: pay: the payout in doubt is settled: \$$notes.00 of \$9.00 paid out; \$$((9 - notes)).00 could not be paid out"
    fi ;;
esac
# The next shopper's change is paid out whole once the module answers.
credited=1
if [ -n "$next_sale" ]; then
  whole_before=$(app_lines | grep -cxF "pay: paid out \$$change" || true)
  go_on
  wait_app "transaction started" 2
  go_on
  wait_app "cmd=ITEM_VALID_MSG ValidationStatus=VALIDATED MeasuredWeight=320" 2
  wait_until_in "$tree/out.txt" "the lane did not take the next item" ready_after_second_item
  go_on
  wait_app "$paid" 2
  wait_until_in "$tree/out.txt" "the second payout was not told" reports_told 2
  case "$case_name" in
    low-tube)
      wait_app "error: pay: the lane paid out \$9.00 of \$9.03; \$0.03 could not be paid out: the shopper is owed it"
      wait_app "cash: CoinOut: the \$0.01 coin tube is empty or low: the dispense came \$0.03 short" ;;
    full-low-tube)
      wait_app "error: pay: the lane paid out \$9.01 of \$9.03; \$0.02 could not be paid out: the shopper is owed it" ;;
    short-tubes)
      wait_app "error: pay: the lane paid out \$9.00 of \$9.63; \$0.63 could not be paid out: the shopper is owed it" 2 ;;
    empty-cassette)
      wait_app "error: pay: the lane paid out \$5.00 of \$9.00; \$4.00 could not be paid out: the shopper is owed it" 2
      wait_until "the second change did not name the empty cassette" \
        app_has "cash: NoteOut: cassette A (\$1.00 notes) is empty or low: it paid 0 of the 4 notes asked" 2 ;;
    notes-then-coins)
      wait_app "error: pay: the lane paid out \$5.63 of \$9.63; \$4.00 could not be paid out: the shopper is owed it" ;;
    ones-out)
      wait_app "error: pay: the lane paid out \$5.00 of \$9.00; \$4.00 could not be paid out: the shopper is owed it" 2 ;;
    empty-five-few-ones)
      wait_app "error: pay: the lane paid out \$0.00 of \$9.00; \$9.00 could not be paid out: the shopper is owed it" ;;
    second-*)
      # The first payout still in doubt: the second is not paid from the dispenser in
      # doubt, and is owed whole.
      wait_app "error: pay: the lane paid out \$0.00 of \$9.00; \$9.00 could not be paid out: the shopper is owed it (\$9.00 of an earlier payout is still in doubt)"
      ! app_has "pay: the payout in doubt is settled" || { app_lines; echo "settled without the dispenser"; exit 1; }
      if [ "$answer" = late ]; then
        go_on
        wait_app "error: pay: the payout in doubt is settled: \$2.00 of \$9.00 paid out; \$7.00 could not be paid out: the shopper is owed it"
      fi ;;
    *) wait_app "pay: paid out \$$change" $((whole_before + 1)) ;;
  esac
  ! app_has "is paid out after the payout in progress" || { app_lines; echo "the next change waited behind the payout"; exit 1; }
  ! app_has "of an earlier payout is still in doubt" || [ "${case_name#second-}" != "$case_name" ] ||
    { app_lines; echo "a doubt settled still held the next change back"; exit 1; }
  credited=2
fi
wait_board_line "scenario played"
stop_lane_and_board
show_output
cat "$tree/board.txt"
python3 "$money" --trace "$tree/Capture" --books "$tree/Config/Lane/PersistedCashData.xml" "$tree/out.txt" "$tree/board.txt"
[ "$(app_lines | grep -c "cmd=CashCollected" || true)" -eq "$credited" ] ||
  { app_lines; echo "not $credited notes credited"; exit 1; }
# A dispenser that goes on paying is not told offline, nor named offline as the reason of
# what is owed (the coin dispenser, whose status is not asked at the start, included).
case "$case_name" in
  empty-cassette|empty-five*|ones-out|low-tube|full-low-tube|short-tubes)
    app_has_none "reports OFFLINE"
    ! app_lines | grep "could not be paid out: the shopper is owed it.* is offline" ||
      { echo "a report names a dispenser offline that is not"; exit 1; } ;;
esac
# One that stopped part way and pays the next change is told back, once.
case "$case_name" in
  silent-0-1|silent-0-5|silent-2-1|silent-2-5)
    app_has_after "cash: NoteOut reports OFFLINE" "cash: NoteOut is back online" &&
      [ "$(app_lines | grep -c "cash: NoteOut is back online" || true)" -eq 1 ] ||
      { app_lines; echo "the note dispenser paying again was not told back once"; exit 1; } ;;
esac
case "$case_name" in
  pull-*|first-record-*|two-pulls|silent-coins-1|silent-coins-5)
    grep -qx "laneboard: note dispenser ledger: A A A A B A A A A B" "$tree/board.txt" ||
      { echo "the note dispenser did not pay each change once"; exit 1; }
    grep -qx "laneboard: coin dispenser ledger: 25 25" "$tree/board.txt" ||
      { echo "the coin dispenser did not pay each change once"; exit 1; } ;;
  silent-start|refill-in-silence|late-record-pull|wrap-lost-response)
    grep -qx "laneboard: note dispenser ledger: A A A A B A A A A B" "$tree/board.txt" ||
      { echo "the note dispenser did not pay each change once"; exit 1; } ;;
  empty-cassette|ones-out)
    grep -qx "laneboard: note dispenser ledger: B B" "$tree/board.txt" ||
      { echo "the note dispenser did not pay each change's \$5 note once"; exit 1; } ;;
  empty-five|empty-five-repeated)
    grep -qx "laneboard: note dispenser ledger:$(printf ' A%.0s' $(seq 1 18))" "$tree/board.txt" ||
      { echo "the note dispenser did not pay each change in nine \$1 notes once"; exit 1; } ;;
  empty-five-few-ones)
    grep -qx "laneboard: note dispenser ledger:$(printf ' A%.0s' $(seq 1 7))" "$tree/board.txt" ||
      { echo "the note dispenser did not pay the seven \$1 notes once"; exit 1; } ;;
  second-*)
    grep -qx "laneboard: note dispenser ledger: A A" "$tree/board.txt" ||
      { echo "the note dispenser paid more than the first payout's two notes"; exit 1; } ;;
  low-tube)
    grep -qx "laneboard: coin dispenser ledger: 1 1" "$tree/board.txt" ||
      { echo "the coin dispenser did not pay the two pennies"; exit 1; }
    ! app_lines | grep -q "could not be paid out: -\|paid out \$[0-9.]* of \$9.03; -" || { echo "a negative amount owed"; exit 1; } ;;
esac
# A payout left in doubt is told at the stop with its amount.
# The quarter told paid while the notes went silent is on the coin dispenser's ledger.
if [ -n "$coins_told_paid" ]; then
  grep -qE "^laneboard: coin dispenser ledger: 25( |$)" "$tree/board.txt" ||
    { echo "the quarter told paid is not on the coin dispenser's ledger"; exit 1; }
  ! app_has "pay: the payout in doubt is settled: \$0.25 of \$0.25" ||
    { app_lines; echo "the quarter told paid was settled again"; exit 1; }
fi
case "$case_name" in
  *-never)
    app_has "error: pay: the lane stops with \$$in_doubt of its payouts in doubt" ||
      { echo "the stop did not tell the payout in doubt"; exit 1; } ;;
esac
# A doubt told to the attendant's count and settled after all by the module's own answer waits
# for no count: the stop names none, and the day's summary counts nothing to count.
if [ "$case_name" = wrap-lost-response ]; then
  app_has_none "of payouts in doubt until the attendant counts"
  app_has ", to count \$0.00" || { app_lines; echo "the day's summary still counts the settled doubt to count"; exit 1; }
fi
