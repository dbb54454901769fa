#!/usr/bin/env bash
# The cash data folder (Config/Lane) fails from the tender on, one case each ($5): full (every
# write there fails with ENOSPC), read-only (EROFS) or its renames refused (EIO, rename-io: the
# reason told is the disk's, the file named as the lane tree has it), by a fault preloaded into lanehost
# ($6) that the test switches on and off. A quarter taken while the books cannot be saved
# is credited to the sale and told as not saved; the lane disables the acceptors and tells
# the application that no cash is taken, and why; once the folder
# takes writes again the lane says so, enables the acceptors again, and the sale is paid and
# its change paid out. The board's acceptor ledger against what the application credited.
# full-long: the folder full for longer than the acceptors' silence bound (15 s): the module
# answers throughout, and is never told as not answering.
# (A quarter put in while they are off would stop the board's scenario: the test does not.)
# payout: the folder full from after the quarter is taken: the transaction ended unpaid
# (SIGUSR1), the quarter's payback cannot be saved, so it is not paid out; it is reported
# unpaid within the payout's 15 s, with why, and the stop tells it again; nothing is paid out.
# note-returned: the folder full as a $10 note comes to escrow: the save that books it fails,
# the acceptors' disable hands the note back (the board's ledger says returned). It is told
# returned, never as a note the attendant must count, and the acceptor takes the same note
# once the folder takes writes again: the sale is paid with it and its change paid out.
# note-returned-repeating: the same on the board as ./run.sh starts it, which brings the
# escrow report the lane could not take again.
set -euo pipefail
lanehost=$1
src=$2
laneboard=$3
simulator=$4
case_name=$5
fault=$6
. "$(dirname "$0")/LaneTree.sh"
. "$(dirname "$0")/BoardTree.sh"
money="$(dirname "$0")/Money.py"

case "$case_name" in
  full|read-only|rename-io|full-long) ;;
  payout|note-returned|note-returned-repeating) ;;
  *) echo "no case $case_name"; exit 2 ;;
esac
cp "$(dirname "$0")/PayoutItems.txt" "$tree/Items.txt"
# The board as ./run.sh starts it, for the long fault: it repeats what the lane does not
# acknowledge.
case "$case_name" in
  full-long|note-returned-repeating) board_options="--memory $tree/CashModule.memory" ;;
esac
export LANE_FAULT_FOLDER=$tree/Config/Lane
export LANE_FAULT_SWITCH=$tree/fault.txt
simulator="$simulator:$fault"
# The reason the lane gives for the books it cannot save is the disk's.
said_why() {
  ! app_lines | grep -qF "cash data cannot be saved ()" || { show_output; echo "no reason given"; exit 1; }
}
# The board's sale: the item bagged, the pay label, and on a go in tender mode a quarter; the
# steps after it are the case's ($@).
start_sale_board() {
  start_board "$tree/scenario.txt" < <(printf '%s\n' wait-open wait-go wait-scanner-on "label 08A036000291452" \
    "weight 320 stable" wait-go wait-scanner-on "label 08A999999999993" wait-cash-on wait-go "coin 33" "$@")
}
# The lane sells the item and goes into tender mode.
sell_to_tender_mode() {
  start_lane_on_board --application "$tree/Items.txt"
  wait_running
  wait_lane_takes_items
  go_on
  wait_app "cmd=ITEM_VALID_MSG ValidationStatus=VALIDATED MeasuredWeight=320"
  wait_app_after "cmd=ITEM_VALID_MSG ValidationStatus=VALIDATED MeasuredWeight=320" "cmd=READY_NEXT_ITEM_MSG"
  go_on
  wait_app "pay: tender mode; acceptors enabled"
}
if [ "$case_name" = payout ]; then
  start_sale_board
  sell_to_tender_mode
  go_on
  wait_app "pay: \$0.25 taken; paid \$0.25 of \$0.75, \$0.50 to pay"
  echo full > "$tree/fault.txt"
  kill -USR1 "$pid"
  wait_app "pay: paying out \$0.25"
  # Within the payout's bound (15 s), not the stand-in's own wait (90 s).
  deadline_in bound 150
  reported="error: pay: the lane paid out \$0.00 of \$0.25; \$0.25 could not be paid out: the shopper is owed it; its payout could not be saved ("
  while ! app_has "$reported" && still_before "$bound"; do sleep 0.1; done
  app_has "$reported" || { show_output; echo "the payout not saved was not reported within 15 s"; exit 1; }
  ! app_lines | grep -qF "$reported)" || { show_output; echo "the payout's report gives no reason"; exit 1; }
  wait_app "error: cash: the lane's cash data cannot be saved ("
  said_why
  wait_board_line "scenario played"
  stop_lane_and_board
  show_output
  cat "$tree/board.txt"
  app_has "error: pay: the lane stops with \$0.25 owed to shoppers that its books do not hold (sale 1 \$0.25, each told when its payout was reported" ||
    { echo "the stop did not tell the payout not saved, with its sale, as told before"; exit 1; }
  [ "$(app_lines | grep -c "could not be paid out" || true)" -eq 1 ] || { echo "the payout was not reported once"; exit 1; }
  grep -qE "^laneboard: coin dispenser ledger: ?$" "$tree/board.txt" || { echo "a coin was paid out"; exit 1; }
  python3 "$money" --books "$tree/Config/Lane/PersistedCashData.xml" "$tree/out.txt" "$tree/board.txt"
  exit 0
fi
if [ "${case_name%-repeating}" = note-returned ]; then
  start_board "$tree/scenario.txt" < <(printf '%s\n' wait-open wait-go wait-scanner-on "label 08A036000291452" \
    "weight 320 stable" wait-go wait-scanner-on "label 08A999999999993" wait-cash-on wait-go "note 24" \
    wait-go wait-cash-on "note 24")
  sell_to_tender_mode
  echo full > "$tree/fault.txt"
  go_on
  wait_app "error: cash: the lane's cash data cannot be saved ("
  said_why
  rm "$tree/fault.txt"
  wait_app "cash: the lane's cash data is saved again: cash can be taken"
  wait_app "cash: NoteIn: the \$10 note (\$10.00) was handed back to the shopper: not credited"
  wait_app "pay: tender mode; acceptors enabled" 2
  pay_ten_for_the_item_and_stop
  grep -qx "laneboard: acceptor ledger: B24:returned B24:taken" "$tree/board.txt" || { echo "not the acceptor's ledger"; exit 1; }
  ! app_lines | grep -q "BILL_NOT_REPORTED\|the attendant counts" ||
    { echo "the note handed back was told as not reported: the attendant sent to count"; exit 1; }
  [ "$(app_lines | grep -c 'cmd=CashCollected Amount=1000 ' || true)" -eq 1 ] || { echo "the \$10 note was not credited once"; exit 1; }
  # The return is told once; the acceptor carries no error after it.
  [ "$(app_lines | grep -c 'NoteIn/NoteIn cmd=CashDeviceContainsErrors' || true)" -eq 1 ] ||
    { echo "the note acceptor's errors told again and again"; exit 1; }
  python3 "$money" --books "$tree/Config/Lane/PersistedCashData.xml" "$tree/out.txt" "$tree/board.txt"
  exit 0
fi
start_sale_board wait-go wait-cash-on "note 24"
sell_to_tender_mode
# From here on the folder takes no write.
echo "$case_name" > "$tree/fault.txt"
go_on
wait_app "error: cash: the lane's cash data cannot be saved ("
wait_app "): the acceptors are disabled; no cash is taken until it can be saved"
said_why
if [ "$case_name" = rename-io ]; then
  wait_app "error: cash: the lane's cash data cannot be saved (Cannot Save Contents to File Config/Lane/PersistedCashData.xml; Error = Input/output error)"
fi
# The quarter went in before the acceptors were off: credited, said unsaved.
wait_app "pay: \$0.25 taken (not saved: the lane's cash data cannot be saved); paid \$0.25 of \$0.75, \$0.50 to pay"
# The module's answers to the disable cannot be booked either: the application hears no
# "acceptors disabled" from them, only the lane's word above. The folder takes writes again:
# the next save (a status of the module's) says so, and the acceptors come back.
if [ "$case_name" = full-long ]; then
  sleep 20
  ! app_has "the cash module does not answer" || { show_output; echo "a module that answers is told as not answering"; exit 1; }
fi
rm "$tree/fault.txt"
wait_app "cash: the lane's cash data is saved again: cash can be taken"
wait_app "pay: tender mode; acceptors enabled" 2
go_on
wait_app "pay: total \$0.75, paid \$10.25, change \$9.50; acceptors disabled, tender mode ended"
wait_app "pay: paid out \$9.50"
wait_board_line "scenario played"
stop_lane_and_board
show_output
cat "$tree/board.txt"
# The quarter is credited once.
[ "$(app_lines | grep -c '\$0.25 taken' || true)" -eq 1 ] || { echo "the quarter was not credited once"; exit 1; }
grep -qx "laneboard: acceptor ledger: C33:taken B24:taken" "$tree/board.txt" || { echo "not the acceptors' ledger"; exit 1; }
# Both acceptors were sent their disable while the folder failed (the lane's trace).
grep -q "the acceptors are disabled until it can" "$tree"/Capture/Errors_* ||
  { echo "the acceptors were not disabled"; exit 1; }
python3 "$money" --books "$tree/Config/Lane/PersistedCashData.xml" "$tree/out.txt" "$tree/board.txt"
# Each kind of capture failure is told once at most (the capture folder was not failed here,
# so none is).
[ "$(grep -c "cannot be written" "$tree/out.txt" || true)" -le 1 ] || { echo "capture failures told again and again"; exit 1; }
