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
#                        not answering within 15 s of its unanswered poll; once it answers
#                        the note is credited
set -euo pipefail
lanehost=$1
src=$2
laneboard=$3
simulator=$4
case_name=$5
. "$(dirname "$0")/LaneTree.sh"
. "$(dirname "$0")/BoardTree.sh"

cat > "$tree/Items.txt" <<'ITEMS'
036000291452 NORMAL 100-120 2.49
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
    steps='cash-silent
label 08A999999999993
wait-go
cash-answer
wait-cash-on
note 24' ;;
  silent-idle)
    steps='label 08A999999999993
wait-go
cash-silent
wait-go
cash-answer
wait-go
note 24' ;;
  *) echo "no case $case_name"; exit 2 ;;
esac
start_board "$tree/scenario.txt" <<<"$pay_start
$steps"
start_lane_on_board --application "$tree/Items.txt"
wait_running
wait_app "cmd=READY_NEXT_ITEM_MSG"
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
    wait_app "cmd=CashCollected Amount=1000 Display=\$10" ;;
  silent-idle)
    wait_app "pay: tender mode; acceptors enabled"
    go_on
    silent_from=$(date +%s%N)
    for acceptor in NoteIn CoinIn; do
      wait_app "cash: $acceptor: the cash module does not answer"
    done
    told_ms=$(( ($(date +%s%N) - silent_from) / 1000000 ))
    # The idle poll (5 s) and the 15 s bound since it, and a margin for a loaded machine.
    [ "$told_ms" -le 23000 ] || { app_lines; echo "the silence was told after $told_ms ms"; exit 1; }
    go_on
    wait_app "pay: tender mode; acceptors enabled" 2
    go_on
    wait_app "cmd=CashCollected Amount=1000 Display=\$10" ;;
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
  *) [ "$credited" -eq 1 ] && [ "$told" -eq 0 ] ||
       { echo "the note was credited $credited times and told $told times: not credited once"; exit 1; } ;;
esac
# The note is in the cassette and nothing else went in: none held in escrow, none returned.
grep -qx "laneboard: acceptor ledger: B24:taken" "$tree/board.txt" ||
  { echo "the board's ledger is not the one note taken"; exit 1; }
