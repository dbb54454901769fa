#!/usr/bin/env bash
# Sales as shoppers make them on the mini lane with the board program, one case each ($5):
# - ended-unpaid: a $2.49 item bagged, the transaction ended unpaid (SIGUSR1) and the bag
#   taken out: the next shopper's $1.00 item starts a sale from $0.00, the stand-in says
#   what it dropped, and a $10 note gets $9.00 change paid out;
# - bag-before-scan: after an ended transaction, something put in the empty bag and taken
#   out again before the first scan: the lane goes on selling, the item is sold and paid;
# - refused-then-sold: a scan while the lane clears the last shopper's bag is refused and
#   not charged; once the bag is out the same item, put in the bag as it is scanned, is
#   sold once;
# - demo-sale: the shipped Config/Demo/Sale.txt with Config/Demo/Items.txt, as
#   docs/sample-lane.md shows it (an unknown label aborted, two items, a partial payment,
#   the change paid out in notes and coins), then a second sale whose pay button pressed
#   again in tender mode says what is left to pay and whose change the dispensers cannot pay
#   in full (cassette A down to one note), which says what was not paid out;
# and in each, every total, tender, change and payout adds up against the board's ledgers.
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
012345678905 NORMAL 300-340 1.00
pay 999999999993
ITEMS
ready=cmd=READY_NEXT_ITEM_MSG
# Ledger lines the board must print exactly, where a case knows them.
ledgers=()

# The first shopper: the $2.49 item bagged; the board then waits while the transaction
# ends unpaid (SIGUSR1).
first_shopper_scenario='wait-open
wait-go
wait-scanner-on
label 08A036000291452
weight 110 stable
wait-go'
first_shopper() {
  wait_app "$ready"
  go_on
  wait_app "cmd=ITEM_VALID_MSG ValidationStatus=VALIDATED MeasuredWeight=110"
  wait_app_after "cmd=ITEM_VALID_MSG ValidationStatus=VALIDATED MeasuredWeight=110" "$ready"
  kill -USR1 "$pid"
  wait_app "transaction completed sent"
  wait_app "transaction ended unpaid: \$2.49 not charged"
}
# The next shopper's $1.00 item bagged, then, after a go, paid with the note of code $1.
next_shopper_scenario() {
  printf '%s\n' wait-scanner-on "label 08A012345678905" "weight 320 stable" wait-go wait-scanner-on \
    "label 08A999999999993" wait-cash-on "note $1"
}
next_shopper_paid() {
  wait_app "cmd=ITEM_VALID_MSG ValidationStatus=VALIDATED MeasuredWeight=320"
  wait_app "item 012345678905: scan, security record and sale record sent (\$1.00; total \$1.00)"
  go_on
}

case $case_name in
  ended-unpaid)
    start_board "$tree/scenario.txt" <<SCENARIO
$first_shopper_scenario
weight 0 stable
wait-go
$(next_shopper_scenario 24)
SCENARIO
    start_lane_on_board --application "$tree/Items.txt"
    wait_running
    first_shopper
    go_on
    wait_app "SecurityMessage=SCALE_ZERO"
    wait_app "transaction started" 2
    go_on
    next_shopper_paid
    wait_app "pay: total \$1.00, paid \$10.00, change \$9.00; acceptors disabled, tender mode ended"
    wait_app "pay: paid out \$9.00"
    ;;
  bag-before-scan)
    start_board "$tree/scenario.txt" <<SCENARIO
$first_shopper_scenario
weight 0 stable
wait-go
weight 210 stable
pause 500
weight 0 stable
wait-go
$(next_shopper_scenario 8)
SCENARIO
    start_lane_on_board --application "$tree/Items.txt"
    wait_running
    first_shopper
    go_on
    wait_app "transaction started" 2
    go_on
    wait_app "SecurityMessage=EXTRA_ITEM_CORRECTED"
    go_on
    next_shopper_paid
    wait_app "pay: total \$1.00, paid \$1.00, change \$0.00; acceptors disabled, tender mode ended"
    ;;
  refused-then-sold)
    start_board "$tree/scenario.txt" <<SCENARIO
$first_shopper_scenario
label 08A012345678905
wait-go
weight 0 stable
$(next_shopper_scenario 8)
SCENARIO
    start_lane_on_board --application "$tree/Items.txt"
    wait_running
    first_shopper
    wait_app "SecurityMessage=SCALE_NOT_ZERO MeasuredWeight=110"
    # The next shopper scans while the last one's bag is still in: refused, not charged.
    go_on
    wait_app "item 012345678905: refused by the lane (ITEM_ACTIVATION_NOT_ALLOWED); not charged (total \$0.00)"
    # The bag out; the item again, its weight landing with its label.
    go_on
    next_shopper_paid
    wait_app "pay: total \$1.00, paid \$1.00, change \$0.00; acceptors disabled, tender mode ended"
    ;;
  demo-sale)
    cp "$src/Config/Demo/Items.txt" "$tree/Items.txt"
    start_board "$tree/scenario.txt" <<SCENARIO
$(cat "$src/Config/Demo/Sale.txt")
wait-go
cassette A 1
wait-scanner-on
label 08A036000291452
weight 540 stable
wait-go
wait-scanner-on
label 08A999999999993
wait-cash-on
coin 34
wait-go
wait-scanner-on
label 08A999999999993
wait-go
note 24
SCENARIO
    start_lane_on_board --application "$tree/Items.txt"
    wait_running
    wait_app "item 036000291469: not in the item file; not sold, aborted"
    wait_app "item 012345678905: scan, security record and sale record sent (\$1.00; total \$2.00)"
    # The $1 note and the quarter are told as the acceptors report them, in either order.
    wait_app "pay: total \$2.00, paid \$11.25, change \$9.25; acceptors disabled, tender mode ended"
    for tender in "\$1.00" "\$0.25"; do
      app_has "pay: $tender taken; paid " || { app_lines; echo "the tender $tender was not told"; exit 1; }
    done
    wait_app "pay: paid out \$9.25"
    # The aborted item was refused by its abort: no device error of the item handler.
    ! app_lines | grep -q "DEVICE_ERROR_PACKET_ID ItemHandler" || { app_lines; echo "a device error"; exit 1; }
    # Cassette A ($1) down to one note, a $1.00 item paid with a dime and $10: $9.10 of change
    # asks for four of them.
    go_on
    wait_app "cmd=ITEM_VALID_MSG ValidationStatus=VALIDATED MeasuredWeight=110" 2
    go_on
    wait_app "pay: \$0.10 taken; paid \$0.10 of \$1.00, \$0.90 to pay"
    go_on
    wait_app "pay: already in tender mode; \$0.90 to pay"
    go_on
    wait_app "pay: total \$1.00, paid \$10.10, change \$9.10; acceptors disabled, tender mode ended"
    wait_app "error: pay: the lane paid out \$6.10 of \$9.10; \$3.00 could not be paid out: the shopper is owed it"
    ledgers=("acceptor ledger: B8:taken C33:taken B24:taken C34:taken B24:taken" "coin dispenser ledger: 25 10"
             "note dispenser ledger: A A A A B A B")
    ;;
  *)
    echo "no case $case_name"
    exit 2
    ;;
esac
wait_board_line "scenario played"
stop_lane_and_board
show_output
cat "$tree/board.txt"
! grep -q "Not Enough Item Buckets\|BARCODE_IGNORED_DUE_TO_DISABLE" "$tree/out.txt" || { echo "the lane held an item or the scanner"; exit 1; }
python3 "$(dirname "$0")/Money.py" "$tree/out.txt" "$tree/board.txt"
for ledger in "${ledgers[@]}"; do
  grep -qx "laneboard: $ledger" "$tree/board.txt" || { echo "not the board's ledger: $ledger"; exit 1; }
done
