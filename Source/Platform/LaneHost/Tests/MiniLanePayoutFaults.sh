#!/usr/bin/env bash
# A payout cut on the mini lane: a $1.00 item paid with a $10 note, whose $9.00 of change
# (four $1 notes and a $5) is cut, one case each ($5); the application stand-in must hear
# what became of it and the board's ledgers must agree with what it heard:
#   pull-<ms>             the board pulled <ms> after the lane heard the note stacked (0 to
#                         150; the link's own waits), plugged in again 0.3 s later: the lane
#                         asks the note dispenser after the dispense and pays what it had
#                         not, so the change is paid out whole, once (a pull before the lane
#                         heard the stacked report takes the report with it: the lost note of
#                         the cash module's faults)
#   silent-<n>-<answer>   the cash module falls silent after <n> notes of the payout and
#                         answers again after <answer> seconds (or never): within the 15 s
#                         bound the dispense on record is booked and the rest owed; past it
#                         the payout is told in doubt with its amount, and settled with what
#                         was paid once the module answers
#   silent-coins-<answer> the same at the coins of a $0.75 item's $9.25 (the module silent
#                         as the coin dispenser takes its command, before any coin): within
#                         the bound the notes, whose command went into the silence, are sent
#                         again, the coin dispenser's stop is on record and the quarter is
#                         paid again: the change is paid out whole
#   second-<late|never>   the module falls silent after 2 notes and answers again without
#                         its note dispenser: the payout is told in doubt, and the next
#                         shopper pays while it is: that change is not paid as if the first
#                         had settled (the note dispenser in doubt takes no dispense) and is
#                         told owed whole; the dispenser back after it ("late"), the first
#                         payout is settled with its 2 notes; never back, the stop tells the
#                         payout in doubt with its amount
#   stop-paying           the lane stopped while the note dispenser is silent, before the
#                         payout's bound: the stop tells the payout in progress with its amount
#   empty-cassette        the $1 cassette empty: each $9.00 pays its $5 note and owes $4.00,
#                         counted from nothing each time (the next does not count the last
#                         sale's $5 again); each names the cassette that ran out
#   silent-start          the cash module silent for the lane's first 3 s (its dispensers'
#                         diagnostic, asked at the connection, lost): the note dispenser
#                         learns its cassettes at the dispense and the change is paid whole
#   refill-in-silence     the $1 cassette out at the start (the lane learns B alone), put
#                         back while the cash module is silent past a reply's bound in
#                         tender mode: once the module answers, the note dispenser asks
#                         its cassettes again and the $9.00 is paid whole from A and B
#   low-tube              the penny tube holds 2 coins as a $0.97 item's $9.03 is paid out:
#                         the lane pays the two, names the penny tube and owes the last cent;
#                         the next $9.03 is counted from nothing (the earlier coins are not
#                         counted again) and owes its three cents, never a negative amount
# Then the next shopper's item is paid with $10: a settled payout holds no change behind it.
set -euo pipefail
lanehost=$1
src=$2
laneboard=$3
simulator=$4
case_name=$5
. "$(dirname "$0")/LaneTree.sh"
. "$(dirname "$0")/BoardTree.sh"

cat > "$tree/Items.txt" <<'ITEMS'
012345678905 NORMAL 300-340 1.00
036000291452 NORMAL 300-340 0.75
036000291469 NORMAL 300-340 0.97
pay 999999999993
ITEMS
label=012345678905 price=1.00 change=9.00
case "$case_name" in
  silent-coins-*) label=036000291452 price=0.75 change=9.25 ;;
  low-tube) label=036000291469 price=0.97 change=9.03 ;;
esac
# The item bagged, the pay label; then the note and what cuts the payout.
sale="wait-scanner-on
label 08A$label
weight 320 stable
wait-go
wait-scanner-on
label 08A999999999993
wait-cash-on"
answer=
lead=
opened=
case "$case_name" in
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
  empty-cassette)
    cut="cassette A 0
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
  second-*)
    answer=${case_name#second-}
    cut="cut-note-dispense silent 2
note 24
wait-cash-silent
note-dispenser off
cash-answer" ;;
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
# A second shopper comes unless the module never answers again (the dispenser alone may not).
next_sale=yes
case "$case_name" in
  silent-*-never|stop-paying) next_sale= ;;
esac
next=
[ -z "$next_sale" ] || next="$(next_shopper_steps "$label" 320)
label 08A999999999993
wait-cash-on
note 24"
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
app_lines_match() {
  app_lines | grep -qE -- "$1"
}
ready_after_second_item() {
  app_lines | awk '/cmd=ITEM_VALID_MSG ValidationStatus=VALIDATED MeasuredWeight=320/ { n++ }
                   n == 2 && /cmd=READY_NEXT_ITEM_MSG/ { found = 1 } END { exit !found }'
}
start_lane_on_board --application "$tree/Items.txt"
wait_running
wait_app "cmd=READY_NEXT_ITEM_MSG"
go_on
wait_app "cmd=ITEM_VALID_MSG ValidationStatus=VALIDATED MeasuredWeight=320"
wait_app_after "cmd=ITEM_VALID_MSG ValidationStatus=VALIDATED MeasuredWeight=320" "cmd=READY_NEXT_ITEM_MSG"
go_on
paid="pay: total \$$price, paid \$10.00, change \$$change; acceptors disabled, tender mode ended"
wait_app "$paid"
if [ "$case_name" = stop-paying ]; then
  # Stopped inside the payout's bound: the stop tells what was being paid out.
  wait_app "pay: paying out \$9.00"
  stop_lane_and_board
  show_output
  cat "$tree/board.txt"
  app_has "error: pay: the lane stops while paying out \$9.00; what it paid of \$9.00 is unknown: the attendant counts the dispensers" ||
    { echo "the stop did not tell the payout in progress"; exit 1; }
  grep -qx "laneboard: note dispenser ledger:" "$tree/board.txt" || { echo "the note dispenser paid in its silence"; exit 1; }
  python3 "$(dirname "$0")/Money.py" "$tree/out.txt" "$tree/board.txt"
  exit
fi
started=${EPOCHREALTIME//[.,]/}
# The payout's end is told within the bound (15 s), with what was paid or is in doubt. The
# dispense's bound counts from its command, which goes after the line just seen and at
# once before the module's last answer (the record asked with it); the slack is the
# stand-in's hop (the cash thread, the device manager, the loopback link, the stand-in's
# line) and this script's polls every 0.1 s, both of which a loaded machine stretches.
slack_ms=1000
wait_until "the payout was not told" app_lines_match "^(pay: paid out|error: pay: the lane paid out)"
told_ms=$(( (${EPOCHREALTIME//[.,]/} - started) / 1000 ))
[ "$told_ms" -le $(( (15000 + slack_ms) * ${LANEHOST_WAIT_FACTOR:-1} )) ] ||
  { app_lines; echo "the payout was told $told_ms ms after the note"; exit 1; }
case "$case_name" in
  silent-start)
    wait_app "pay: paid out \$9.00" ;;
  low-tube)
    wait_app "error: pay: the lane paid out \$9.02 of \$9.03; \$0.01 could not be paid out: the shopper is owed it"
    wait_app "cash: CoinOut reports OFFLINE,LOW_COIN_WARNING: a coin tube is low or empty"
    wait_app "cash: CoinOut: the \$0.01 coin tube is empty or low: the dispense came \$0.01 short" ;;
  pull-*|refill-in-silence)
    wait_app "pay: paid out \$9.00" ;;
  empty-cassette)
    wait_app "error: pay: the lane paid out \$5.00 of \$9.00; \$4.00 could not be paid out: the shopper is owed it"
    wait_app "cash: NoteOut: cassette A (\$1.00 notes) is empty or low: it paid 0 of the 4 notes asked" ;;
  silent-0-1|silent-0-5)
    wait_app "error: pay: the lane paid out \$0.00 of \$9.00; \$9.00 could not be paid out: the shopper is owed it" ;;
  silent-2-1|silent-2-5)
    wait_app "error: pay: the lane paid out \$2.00 of \$9.00; \$7.00 could not be paid out: the shopper is owed it" ;;
  silent-coins-1|silent-coins-5)
    wait_app "pay: paid out \$9.25" ;;
  silent-coins-*)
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
    wait_app "error: pay: the lane paid out \$0.00 of \$9.00; what it paid of \$9.00 is unknown until the dispenser answers"
    wait_app "cash: NoteOut: the dispenser does not answer; what it paid of \$9.00 is unknown until it answers"
    if [ "$answer" != never ]; then
      if [ "$notes" = 0 ]; then
        wait_app "error: pay: the payout in doubt is settled: \$0.00 of \$9.00 paid out; \$9.00 could not be paid out"
      else
        wait_app "error: pay: the payout in doubt is settled: \$2.00 of \$9.00 paid out; \$7.00 could not be paid out"
      fi
    fi ;;
esac
# The next shopper's change is paid out whole once the module answers.
credited=1
if [ -n "$next_sale" ]; then
  go_on
  wait_app "transaction started" 2
  go_on
  wait_app "cmd=ITEM_VALID_MSG ValidationStatus=VALIDATED MeasuredWeight=320" 2
  wait_until "the lane did not take the next item" ready_after_second_item
  go_on
  wait_app "$paid" 2
  case "$case_name" in
    low-tube)
      wait_app "error: pay: the lane paid out \$9.00 of \$9.03; \$0.03 could not be paid out: the shopper is owed it"
      wait_app "cash: CoinOut: the \$0.01 coin tube is empty or low: the dispense came \$0.03 short" ;;
    pull-*|silent-start|refill-in-silence) wait_app "pay: paid out \$9.00" 2 ;;
    empty-cassette)
      wait_app "error: pay: the lane paid out \$5.00 of \$9.00; \$4.00 could not be paid out: the shopper is owed it" 2
      wait_until "the second change did not name the empty cassette" \
        app_has "cash: NoteOut: cassette A (\$1.00 notes) is empty or low: it paid 0 of the 4 notes asked" 2 ;;
    second-*)
      # The first payout still in doubt: the second is not paid from the dispenser in
      # doubt, and is owed whole.
      wait_app "error: pay: the lane paid out \$0.00 of \$9.00; \$9.00 could not be paid out: the shopper is owed it (\$9.00 of an earlier payout is still in doubt)"
      ! app_has "pay: the payout in doubt is settled" || { app_lines; echo "settled without the dispenser"; exit 1; }
      if [ "$answer" = late ]; then
        go_on
        wait_app "error: pay: the payout in doubt is settled: \$2.00 of \$9.00 paid out; \$7.00 could not be paid out: the shopper is owed it"
      fi ;;
    silent-coins-1|silent-coins-5) wait_app "pay: paid out \$$change" 2 ;;
    *) wait_app "pay: paid out \$$change" ;;
  esac
  ! app_has "is paid out after the payout in progress" || { app_lines; echo "the next change waited behind the payout"; exit 1; }
  credited=2
fi
wait_board_line "scenario played"
stop_lane_and_board
show_output
cat "$tree/board.txt"
python3 "$(dirname "$0")/Money.py" "$tree/out.txt" "$tree/board.txt"
[ "$(app_lines | grep -c "cmd=CashCollected" || true)" -eq "$credited" ] ||
  { app_lines; echo "not $credited notes credited"; exit 1; }
case "$case_name" in
  pull-*|silent-coins-1|silent-coins-5|silent-start|refill-in-silence)
    grep -qx "laneboard: note dispenser ledger: A A A A B A A A A B" "$tree/board.txt" ||
      { echo "the note dispenser did not pay each change once"; exit 1; } ;;
  empty-cassette)
    grep -qx "laneboard: note dispenser ledger: B B" "$tree/board.txt" ||
      { echo "the note dispenser did not pay each change's \$5 note once"; exit 1; } ;;
  second-*)
    grep -qx "laneboard: note dispenser ledger: A A" "$tree/board.txt" ||
      { echo "the note dispenser paid more than the first payout's two notes"; exit 1; } ;;
esac
# A payout left in doubt is told at the stop with its amount.
case "$case_name" in
  *-never)
    app_has "error: pay: the lane stops with \$$change of its payouts in doubt" ||
      { echo "the stop did not tell the payout in doubt"; exit 1; } ;;
esac
case "$case_name" in
  silent-coins-1|silent-coins-5)
    grep -qx "laneboard: coin dispenser ledger: 25 25" "$tree/board.txt" ||
      { echo "the coin dispenser did not pay each change once"; exit 1; } ;;
  low-tube)
    grep -qx "laneboard: coin dispenser ledger: 1 1" "$tree/board.txt" ||
      { echo "the coin dispenser did not pay the two pennies"; exit 1; }
    ! app_lines | grep -q "could not be paid out: -\|paid out \$[0-9.]* of \$9.03; -" || { echo "a negative amount owed"; exit 1; } ;;
esac
