#!/usr/bin/env bash
# The board's cash module at fault while the shopper pays a $10 note for a $2.49 item on the
# mini lane, one case each ($5), played by the board program's cash steps; the application stand-in must
# hear what became of the note, and the board's ledger must agree:
#   lost-report-unplug   the note stacked, its stacked report lost and the board pulled:
#                        back, the lane tells the application of the note with its amount
#                        (it cannot know whether the note was stacked or returned)
#   lost-report-silence  the same with the module silent for a second instead of an unplug
#   lost-stack           the stack command lost as the module falls silent for a second: the
#                        lane asks after the note by itself, stacks it and credits it once
#   silent-enable        the module silent as the acceptors' enable goes out: the lane sends
#                        it again once the module answers, the application is told the
#                        acceptors are enabled only then, and the note is taken and credited
#   silent-idle          the module silent once the acceptors are enabled, nothing sent to it:
#                        the lane finds it out by itself and tells each acceptor's module as
#                        not answering within 15 s of the silence's start; once it answers
#                        the note is credited
#   slow-module          the module answers every command 2.5 s late, past the lane's 2 s
#                        reply bound, over four pays of a $10.00 item, the note put in as
#                        soon as the acceptor takes notes: each time the lane tells the
#                        acceptors enabled (their late status shows it) before the note
#                        ends the payment, and each note is credited once
set -euo pipefail
lanehost=$1
src=$2
laneboard=$3
simulator=$4
case_name=$5
. "$(dirname "$0")/LaneTree.sh"
. "$(dirname "$0")/BoardTree.sh"

price=2.49
pays=1
[ "$case_name" != slow-module ] || { price=10.00; pays=4; }
cat > "$tree/Items.txt" <<ITEMS
036000291452 NORMAL 100-120 $price
pay 999999999993
ITEMS
pay_start='wait-open
wait-go
# The lane reports it takes items before its scanner is enabled.
wait-scanner-on
label 08A036000291452
weight 110 stable
wait-go
wait-scanner-on'
case "$case_name" in
  lost-report-unplug)
    steps='label 08A999999999993
wait-cash-on
cut-stack after
note 24
wait-cash-silent
unplug
cash-answer
replug 60' ;;
  lost-report-silence)
    steps='label 08A999999999993
wait-cash-on
cut-stack after
note 24
wait-cash-silent
pause 1000
cash-answer' ;;
  lost-stack)
    steps='label 08A999999999993
wait-cash-on
cut-stack before
note 24
wait-cash-silent
pause 1000
cash-answer' ;;
  silent-enable)
    # The application's word that the enable was sent comes before the lane writes the
    # acceptors' enables: the module answers again only once both are lost to its silence,
    # and the note goes in once the application is told the acceptors took them.
    steps='cash-silent
label 08A999999999993
wait-go
wait-cash-lost C2
wait-cash-lost B2
cash-answer
wait-cash-on
wait-go
note 24' ;;
  silent-idle)
    steps='label 08A999999999993
wait-go
cash-silent
wait-go
cash-answer
wait-go
note 24' ;;
  slow-module)
    # Each pay: the pay label, the note as soon as the acceptor takes notes, then the bag
    # taken out and the next item sold.
    steps='cash-delay 2500'
    for n in $(seq "$pays"); do
      steps="$steps
label 08A999999999993
wait-cash-on
note 24"
      [ "$n" -eq "$pays" ] || steps="$steps
$(next_shopper_steps 036000291452 110)"
    done ;;
  *) echo "no case $case_name"; exit 2 ;;
esac
start_board "$tree/scenario.txt" <<<"$pay_start
$steps"
start_lane_on_board --application "$tree/Items.txt"
wait_running
wait_lane_takes_items
go_on
wait_app "cmd=ITEM_VALID_MSG ValidationStatus=VALIDATED MeasuredWeight=110"
# The pay label goes once the lane takes items again: sent while it still validates the
# item, tender mode is refused.
wait_app_after "cmd=ITEM_VALID_MSG ValidationStatus=VALIDATED MeasuredWeight=110" "cmd=READY_NEXT_ITEM_MSG"
go_on

lost_note() {
  wait_app "ErrorKey=BILL_NOT_REPORTED NoteAmount=1000 NoteDisplay=\$10"
  wait_app "cash: NoteIn: the \$10 note (\$10.00) was taken in and not reported stacked or returned: not credited"
}
case "$case_name" in
  lost-report-unplug|lost-report-silence)
    lost_note ;;
  lost-stack)
    wait_app "cmd=CashCollected Amount=1000 Display=\$10"
    wait_app "pay: total \$2.49, paid \$10.00, change \$7.51; acceptors disabled, tender mode ended" ;;
  silent-enable)
    # The module took nothing yet: the enable went out and the acceptors are not said enabled.
    wait_app "pay: tender mode; the acceptors' enable sent"
    ! app_has "pay: tender mode; acceptors enabled" || { app_lines; echo "enabled before the module took it"; exit 1; }
    go_on
    wait_app "pay: tender mode; acceptors enabled"
    go_on
    wait_app "cmd=CashCollected Amount=1000 Display=\$10" ;;
  silent-idle)
    wait_app "pay: tender mode; acceptors enabled"
    go_on
    silent_from=$(date +%s%N)
    for acceptor in NoteIn CoinIn; do
      wait_app "cash: $acceptor: the cash module does not answer"
    done
    told_ms=$(( ($(date +%s%N) - silent_from) / 1000000 ))
    # The 15 s bound counts from the module's last answer, which came before the silence
    # (at most a poll, 5 s, before it): told within 15 s of the silence's start, with 1.5 s
    # for the timer's expiry and the error's way through the cash thread, the device
    # manager and the stand-in to this script's look every 0.1 s on a loaded machine; and
    # not before 10 s of it, less that margin.
    [ "$told_ms" -le 16500 ] || { app_lines; echo "the silence was told after $told_ms ms"; exit 1; }
    [ "$told_ms" -ge 8500 ] || { app_lines; echo "the silence was told after only $told_ms ms"; exit 1; }
    go_on
    wait_app "pay: tender mode; acceptors enabled" 2
    go_on
    wait_app "cmd=CashCollected Amount=1000 Display=\$10" ;;
  slow-module)
    sold_again() {
      app_lines | awk -v n="$1" '/cmd=ITEM_VALID_MSG ValidationStatus=VALIDATED MeasuredWeight=110/ { v++ }
                                 v == n && /cmd=READY_NEXT_ITEM_MSG/ { found = 1 } END { exit !found }'
    }
    ended="pay: total \$10.00, paid \$10.00, change \$0.00; acceptors disabled, tender mode ended"
    for n in $(seq "$pays"); do
      wait_app "cmd=CashCollected Amount=1000 Display=\$10" "$n"
      wait_app "$ended" "$n"
      enabled=$(app_lines | awk -v ended="$ended" 'index($0, ended) { e++ } e < n && /^pay: tender mode; acceptors enabled$/ { s++ }
                                                   END { print s + 0 }' n="$n")
      [ "$enabled" -eq "$n" ] || { app_lines; echo "pay $n: the acceptors were said enabled $enabled times before $n payments ended"; exit 1; }
      [ "$n" -lt "$pays" ] || break
      go_on
      wait_app "transaction started" $((n + 1))
      go_on
      wait_until "the lane did not take item $((n + 1))" sold_again $((n + 1))
      go_on
    done ;;
esac
wait_board_line "scenario played"

kill -TERM "$pid"
wait_ended 400
[ "$code" -eq 0 ] || { show_output; echo "lanehost ended with $code"; exit 1; }
kill -TERM "$board_pid"
wait "$board_pid" || true
cat "$tree/board.txt"
app_lines
credited=$(app_lines | grep -c "cmd=CashCollected" || true)
told=$(app_lines | grep -c "ErrorKey=BILL_NOT_REPORTED" || true)
case "$case_name" in
  lost-report-*) [ "$credited" -eq 0 ] && [ "$told" -eq 1 ] ||
                   { echo "the note was credited $credited times and told $told times: not told once"; exit 1; } ;;
  *) [ "$credited" -eq "$pays" ] && [ "$told" -eq 0 ] ||
       { echo "$pays notes were credited $credited times and told $told times: not credited once each"; exit 1; } ;;
esac
# The notes are in the cassette and nothing else went in: none held in escrow, none returned.
grep -qx "laneboard: acceptor ledger:$(printf ' B24:taken%.0s' $(seq "$pays"))" "$tree/board.txt" ||
  { echo "the board's ledger is not the $pays notes taken"; exit 1; }
[ "$case_name" != slow-module ] || python3 "$(dirname "$0")/Money.py" "$tree/out.txt" "$tree/board.txt"
