#!/usr/bin/env bash
# The lane killed (SIGKILL) in a payout whose dispense commands the silent cash module lost,
# its cash data file (Config/Lane/PersistedCashData.xml, holding the saved payout of $9.25)
# damaged or gone before the restart, one case each ($5):
#   cut, zeroed, emptied, deleted   the file cut to half its size, its bytes all zeros, empty,
#                                   or gone: the restart reads the copy the saves keep beside
#                                   it, takes the payout up and pays it, and tells the
#                                   application (and the attendant) that the lane goes on from
#                                   its copy and what it holds; the host's summary says it
#   both-cut, both-zeroed           the copy damaged too: nothing reads, the lane starts with
#                                   empty books and tells it, with the saved payouts what is
#                                   left of the file still shows (here none: the first half of
#                                   the file holds other data)
#   copy-behind, copy-lost          the file cut, and its copy (written unsynced) a generation
#                                   behind, from before the payout was saved, or gone, as a
#                                   power cut leaves it; the payout cut with a note paid: the
#                                   books hold no record of it, but are not the lane's latest,
#                                   so it is told in doubt until the attendant counts, never as
#                                   none of it paid
#   both-deleted                    the same payout cut, the file and its copy both gone: the lane
#                                   starts with empty books and cannot tell that from a first
#                                   start, but the application's sale journal shows the lane ran
#                                   before: the loss is told, and the payout the books hold no
#                                   record of is in doubt until the attendant counts
# Then the next shopper's change is paid.
set -euo pipefail
lanehost=$1
src=$2
laneboard=$3
simulator=$4
case_name=$5
. "$(dirname "$0")/LaneTree.sh"
. "$(dirname "$0")/BoardTree.sh"
money="$(dirname "$0")/Money.py"

case "$case_name" in
  cut|zeroed|emptied|deleted|both-cut|both-zeroed|copy-behind|copy-lost|both-deleted) ;;
  *) echo "no case $case_name"; exit 2 ;;
esac
cp "$(dirname "$0")/PayoutItems.txt" "$tree/Items.txt"
data=$tree/Config/Lane/PersistedCashData.xml
copy=$tree/Config/Lane/PersistedCashData.copy.xml
start_board "$tree/scenario.txt" <<SCENARIO
wait-open
wait-go
wait-scanner-on
label 08A036000291452
weight 320 stable
wait-go
wait-scanner-on
label 08A999999999993
wait-cash-on
$(case "$case_name" in copy-*|both-deleted) printf 'wait-go\ncut-note-dispense silent 2' ;; *) echo "silent-at A8" ;; esac)
note 24
wait-cash-silent
wait-go 60
cash-answer
$(next_shopper_steps 036000291452 320)
label 08A999999999993
wait-cash-on
note 24
SCENARIO
start_lane_on_board --application "$tree/Items.txt"
wait_running
wait_lane_takes_items
go_on
wait_app "cmd=ITEM_VALID_MSG ValidationStatus=VALIDATED MeasuredWeight=320"
wait_app_after "cmd=ITEM_VALID_MSG ValidationStatus=VALIDATED MeasuredWeight=320" "cmd=READY_NEXT_ITEM_MSG"
go_on
case "$case_name" in
  copy-*|both-deleted)
    # The copy of the generation before the note's tender and the payout (the note goes in on
    # the go below). The copy follows the file once the cash thread is quiet: a loaded lane
    # may not have written its first one yet as the acceptors are enabled.
    wait_app "pay: tender mode; acceptors enabled"
    wait_until "the cash data was never copied" test -e "$copy"
    cp "$copy" "$tree/copy-behind.xml"
    go_on ;;
esac
wait_app "pay: paying out \$9.25"
wait_until_in "$tree/board.txt" "the cash module did not fall silent" grep -q "^laneboard: scenario line [0-9]*: wait-cash-silent$" "$tree/board.txt"
wait_until "the payout was not saved" grep -q "<SavedPayouts>925:P" "$data"
# The copy follows once the cash thread has passed on what it handled.
wait_until "the payout was not copied" grep -q "<SavedPayouts>925:P" "$copy"
kill -KILL "$pid"
wait "$pid" 2>/dev/null || true
pid=
cp "$tree/out.txt" "$tree/out-1.txt"

# The damage, as a disk or a hand outside the lane makes it.
cut_half() { truncate -s $(( $(stat -c %s "$1") / 2 )) "$1"; }
zero_all() { local size; size=$(stat -c %s "$1"); head -c "$size" /dev/zero > "$1.zeros"; mv "$1.zeros" "$1"; }
case "$case_name" in
  cut) cut_half "$data" ;;
  zeroed) zero_all "$data" ;;
  emptied) : > "$data" ;;
  deleted) rm "$data" ;;
  both-cut) cut_half "$data"; cut_half "$copy" ;;
  copy-behind) cut_half "$data"; cp "$tree/copy-behind.xml" "$copy" ;;
  copy-lost) cut_half "$data"; rm "$copy" ;;
  both-deleted) rm "$data" "$copy" ;;
  both-zeroed) zero_all "$data"; zero_all "$copy" ;;
esac

start_lane_on_board --application "$tree/Items.txt"
wait_running
# In the block's "storage:" line, or in a line of its own when the cash thread loaded after it
# (a file that is not there is no damage the lane can name: the application tells it).
[ "$case_name" = both-deleted ] ||
  wait_until "lanehost did not name the cash data file" \
    grep -qE "^(  storage:   |lanehost: storage: )storage container PersistedCashData: its file [.][.].Config.Lane.PersistedCashData[.]xml " \
    "$tree/out.txt"
go_on
case "$case_name" in
  cut|zeroed|emptied|deleted)
    expect "; read from its copy ..\\Config\\Lane\\PersistedCashData.copy.xml"
    wait_app "error: cash: the lane's cash data did not read; it goes on from its last good copy, which holds \$9.25 of 1 payout not settled"
    wait_app "the attendant checks the cash against it"
    wait_app "pay: the payout cut off by the lane's stop: paid out \$9.25" ;;
  both-cut|both-zeroed)
    # The saved payouts stand in the second half of the file: nothing left of it shows them.
    expect "and its copy does not read either; it starts empty"
    wait_app "error: cash: the lane's cash data is lost: no copy of it reads, and the lane starts with empty books; the last of it shows what its payouts were owed cannot be read"
    wait_app "the attendant counts the cash" ;;
  copy-behind|copy-lost|both-deleted)
    if [ "$case_name" = copy-behind ]; then
      wait_app "error: cash: the lane's cash data did not read; it goes on from its last good copy, which holds no payout not settled"
      books="read from the copy of its cash data"
    elif [ "$case_name" = both-deleted ]; then
      wait_app "error: cash: the lane's cash data is lost: neither its file Config/Lane/PersistedCashData.xml nor its copy Config/Lane/PersistedCashData.copy.xml is there, though the lane has run before (its sale journal holds sales up to sale 1): the lane starts with empty books"
      books="started empty, its cash data not there"
    else
      wait_app "error: cash: the lane's cash data is lost"
      books="its cash data was lost"
    fi
    wait_app "pay: sale 1: the lane holds no record of its payout of \$9.25 asked before the stop, but its books are not its latest ($books): what it paid of it is unknown until the attendant counts the dispensers"
    wait_app "error: pay: the payout cut off by the lane's stop: the lane paid out \$0.00 of \$9.25; what it paid of \$9.25 is unknown until the attendant counts the dispenser"
    ! app_has "none of it was paid out" || { show_output; echo "a payout that paid is told unpaid"; exit 1; } ;;
esac
# The application's line names the files from the lane tree and the parser's reason by where
# it stopped and why: no path of the tree's folder, no parser's whole text.
cash_line=$(app_lines | grep -F "error: cash: the lane's cash data" || true)
[ -n "$cash_line" ] && ! grep -qF -- "$tree" <<< "$cash_line" && ! grep -qF -- " -- " <<< "$cash_line" &&
  [ "${#cash_line}" -le 480 ] || { show_output; echo "the cash data line is long or names the tree's folder"; exit 1; }
# What did not read is kept aside, never written over.
case "$case_name" in
  deleted|both-deleted) ;;
  *) ls "$tree/Config/Lane/PersistedCashData.xml.unreadable-"* > /dev/null ;;
esac
# The next shopper: the bag out, the transaction started, the item bagged, paid.
wait_app "bagging area: take out what lies in it (320 g)"
go_on
wait_app "transaction started"
go_on
wait_app "cmd=ITEM_VALID_MSG ValidationStatus=VALIDATED MeasuredWeight=320"
wait_app_after "cmd=ITEM_VALID_MSG ValidationStatus=VALIDATED MeasuredWeight=320" "cmd=READY_NEXT_ITEM_MSG"
pay_ten_for_the_item_and_stop
case "$case_name" in
  copy-*|both-deleted)
    # Two notes of the cut payout went out; the doubt told covers them.
    python3 "$money" "$tree/out-1.txt" "$tree/out.txt" "$tree/board.txt" ;;
  both-*)
    # The payout the lost books held was never taken up: the dispensers paid only the
    # next shopper's change.
    grep -qx "laneboard: coin dispenser ledger: 25" "$tree/board.txt" || { echo "not the coin ledger of one payout"; exit 1; } ;;
  *)
    python3 "$money" --books "$data" "$tree/out-1.txt" "$tree/out.txt" "$tree/board.txt"
    [ "$(grep -c "the payout cut off by the lane's stop" "$tree/out.txt" || true)" -eq 1 ] ||
      { echo "the payout cut off was not told once"; exit 1; } ;;
esac
# The file and its copy read again, and are alike.
cmp -s "$data" "$copy" || { diff "$data" "$copy" || true; echo "the file and its copy differ"; exit 1; }
