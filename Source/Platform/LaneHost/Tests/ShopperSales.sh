#!/usr/bin/env bash
# Sales as shoppers make them on the mini lane with the board program, one case each ($5):
# - ended-unpaid: a $2.49 item bagged, the transaction ended unpaid (SIGUSR1) and the bag
#   taken out: the next shopper's $1.00 item starts a sale from $0.00, the stand-in says
#   what it dropped, and a $10 note gets $9.00 change paid out;
# - bag-before-scan: after an ended transaction, something put in the empty bag and taken
#   out again before the first scan: the lane goes on selling, the item is sold and paid;
# - bag-at-start: the same, the bag put in as the last shopper's comes out, so that it reaches
#   the lane before the transaction's start: the lane clears it and opens the transaction;
# - refused-then-sold: a scan while the lane clears the last shopper's bag is refused and
#   not charged; once the bag is out the same item, put in the bag as it is scanned, is
#   sold once;
# - demo-sale: the shipped Config/Demo/Sale.txt with Config/Demo/Items.txt, as
#   docs/sample-lane.md shows it (an unknown label aborted, two items, a partial payment,
#   the change paid out in notes and coins), then, once the bags are out, a second sale whose
#   pay button pressed again in tender mode says what is left to pay and whose change the dispensers cannot pay
#   in full (cassette A down to one note), which says what was not paid out;
# - bags-taken: three shoppers, each taking her bags once she has paid: the paid sale ends
#   the transaction, and each next sale starts from an empty bagging area and $0.00;
# - first-label-first, first-weight-first: the first item's label and weight a few
#   milliseconds apart, either first, then the item taken out, scanned again and put back:
#   sold once, and the lane sells again once it is back;
# - weight-before-label: the same inside a running transaction, after a first item, the
#   weight first;
# - shop-run: twelve sales in a row (Money.py, shop_sales below);
# and in each, every total, tender, change and payout adds up against its own arithmetic and
# the board's ledgers.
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
036000291469 NORMAL 200-260 1.25
pay 999999999993
ITEMS
ready=cmd=READY_NEXT_ITEM_MSG
# Ledger lines the board must print exactly, where a case knows them.
ledgers=()
# Whether a label the lane ignored is part of the case (an item weighed as it is scanned).
labels_ignored=no

# The first shopper: the $2.49 item bagged; the board then waits while the transaction
# ends unpaid (SIGUSR1).
first_shopper_scenario='wait-open
wait-go
wait-scanner-on
label 08A036000291452
weight 110 stable
wait-go'
first_shopper() {
  wait_lane_takes_items
  go_on
  wait_app "cmd=ITEM_VALID_MSG ValidationStatus=VALIDATED MeasuredWeight=110"
  wait_app_after "cmd=ITEM_VALID_MSG ValidationStatus=VALIDATED MeasuredWeight=110" "$ready"
  kill -USR1 "$pid"
  wait_app "transaction completed sent"
  wait_app "transaction ended unpaid: \$2.49 not charged"
  # The stand-in says so once it has sent the end; the bag is taken out once the lane has
  # ended the sale, or it is a bag taken out of a sale still running.
  wait_app "bagging area: take out what lies in it (110 g)"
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
# Whether the 210 g bag put in before the first scan is out again: an extra item corrected
# inside the transaction, or, reached the lane before its start, the lane's bagging area
# cleared of it.
bag_taken_out() {
  app_has "SecurityMessage=EXTRA_ITEM_CORRECTED" ||
    app_has_after "bagging area: 210 g put in before the first scan" "SecurityMessage=SCALE_ZERO MeasuredWeight=0"
}
# The application's lines are looked at from the one after the line last waited for by
# go_after: each step's line is the next one of its kind, whatever came before.
seen=0
# Waits up to 30 s for a line with $1 after the line go_after waited for last, then lets the
# shopper go on from her wait-go line.
go_after() {
  wait_next "$1"
  go_on
}
wait_next() {
  wait_until "the application did not get: $1 (after its line $seen)" quietly next_at "$1"
  seen=$(next_at "$1")
}
quietly() {
  "$@" > /dev/null
}
next_at() {
  # Read to the end: a reader that stops early would break the pipe of the lines before it.
  app_lines | awk -v from="$seen" -v text="$1" '!found && NR > from && index($0, text) { print NR; found = 1 } END { exit !found }'
}
# Waits up to 30 s for the next line with $1 or with $2, whichever comes first; sets $which
# to 1 or 2.
wait_either() {
  wait_until "the application did not get: $1, or: $2 (after its line $seen)" quietly either_at "$1" "$2"
  read -r seen which < <(either_at "$1" "$2")
}
either_at() {
  app_lines | awk -v from="$seen" -v one="$1" -v two="$2" \
    '!found && NR > from && (index($0, one) || index($0, two)) { print NR, (index($0, one) ? 1 : 2); found = 1 } END { exit !found }'
}
# The item of 240 g ($1.25) weighed and scanned close together, as the scenario gave them:
# sold with its weight, or its label read once the lane had stopped its scanner and the
# shopper told to take the item out first. She takes it out, scans it again and puts it back: one item
# charged once either way, and the lane sells again ($2 grams in the bagging area before).
close_together_then_again() {
  wait_either "item 036000291469: scan, security record and sale record sent" \
    "scan: a label was read while 240 g put in without a scan lie in the bagging area: nothing sold; take out the item (240 g), then scan it"
  local sold_first=$which
  # She scans it again: sold with its weight, while the lane waits for it back in the bag and
  # the scan must not sell it; else once the lane has its scanner on again, which the
  # application's line that the lane takes items comes before.
  local scan_again="label 08A036000291469"
  [ "$sold_first" = 1 ] || scan_again="wait-scanner-on"$'\n'"$scan_again"
  printf '%s\n' "$scan_again" wait-go "weight $(($2 + 240)) stable" wait-go | feed_board
  if [ "$sold_first" = 1 ]; then
    go_after "cmd=ITEM_VALID_MSG ValidationStatus=VALIDATED MeasuredWeight=240"
    go_after "bagging area: 240 g taken out before the sale ended: put the item back in the bagging area"
    go_after "put the item back first"
    wait_next "bagging area: what was taken out is back; the lane takes items again"
    go_after "$ready"
  else
    go_on
    wait_next "SecurityMessage=EXTRA_ITEM_CORRECTED MeasuredWeight=$2"
    go_after "bagging area: what was put in without a scan is out; the lane takes items again"
    go_after "item 036000291469: scan, security record and sale record sent"
    wait_next "cmd=ITEM_VALID_MSG ValidationStatus=VALIDATED MeasuredWeight=240"
    go_after "$ready"
  fi
  [ "$(app_lines | grep -c "^item 036000291469: scan, security record and sale record sent" || true)" -eq 1 ] ||
    { app_lines; echo "the item was sold more than once"; exit 1; }
}
# The shop's run, built as the scenario the board plays ($shop_scenario: each step ends with
# a wait-go) and what the application says after each step before the shopper goes on
# ($shop_waits: lines it says in that order, "|" between them; "!end" ends the transaction
# from the operator's side), with the change it pays out ($shop_payouts) and the acceptors'
# ledger ($shop_taken).
dollars() {
  printf '$%d.%02d' $(($1 / 100)) $(($1 % 100))
}
shop_step() {
  shop_scenario+="$1"$'\n'"wait-go"$'\n'
  shop_waits+=("$2")
}
# An item of the item file scanned, then put in the bag once it is sold (the races of label
# and weight are cases of their own): label, grams, price in cents.
shop_item() {
  shop_bag=$((shop_bag + $2)); shop_total=$((shop_total + $3))
  shop_step "wait-scanner-on"$'\n'"label 08A$1" \
    "item $1: scan, security record and sale record sent ($(dollars "$3"); total $(dollars $shop_total))"
  shop_step "weight $shop_bag stable" "ValidationStatus=VALIDATED MeasuredWeight=$2|$ready"
}
shop_unknown() {
  shop_step "wait-scanner-on"$'\n'"label 08A$1" "item $1: not in the item file; not sold, aborted|$ready"
}
# The pay label, then tenders of an acceptor letter and code, and their cents.
shop_pay() {
  shop_paid=0
  shop_step "wait-scanner-on"$'\n'"label 08A999999999993"$'\n'"wait-cash-on" \
    "pay: total $(dollars $shop_total); tender mode asked|pay: tender mode; acceptors enabled"
}
shop_tender() {
  local kind=note
  [ "$1" = B ] || kind=coin
  shop_paid=$((shop_paid + $3))
  shop_taken+=" $1$2:taken"
  if [ $shop_paid -lt $shop_total ]; then
    shop_step "$kind $2" "pay: $(dollars "$3") taken; paid $(dollars $shop_paid) of $(dollars $shop_total), $(dollars $((shop_total - shop_paid))) to pay"
    return
  fi
  local change=$((shop_paid - shop_total))
  [ $change -eq 0 ] || shop_payouts+=("$(dollars $change)")
  shop_step "$kind $2" \
    "pay: total $(dollars $shop_total), paid $(dollars $shop_paid), change $(dollars $change); acceptors disabled, tender mode ended|transaction completed sent|bagging area: take out what lies in it ($shop_bag g)"
  shop_bags_taken
}
shop_bags_taken() {
  shop_step "weight 0 stable" "bagging area clear|transaction started|$ready"
  shop_bag=0; shop_total=0; shop_paid=0
}
shop_begin() {
  shop_scenario=$'wait-open\nwait-go\n'; shop_waits=(); shop_payouts=(); shop_taken=""
  shop_bag=0; shop_total=0; shop_paid=0
}
# Plays the shop built: the board and the lane started, each step let go once the lines of
# the step before have come, and every change paid out.
play_shop() {
  start_board "$tree/scenario.txt" <<< "$shop_scenario"
  start_lane_on_board --application "$tree/Items.txt"
  wait_running
  wait_next "transaction started"
  wait_next "$ready"
  local step line lines payout
  for step in "${shop_waits[@]}"; do
    go_on
    IFS='|' read -r -a lines <<< "$step"
    for line in "${lines[@]}"; do
      if [ "$line" = "!end" ]; then kill -USR1 "$pid"; else wait_next "$line"; fi
    done
  done
  go_on
  for payout in "${shop_payouts[@]}"; do
    app_has "pay: paid out $payout" || wait_app "pay: paid out $payout"
  done
}
shop_sales() {
  shop_begin
  local a=036000291452 b=012345678905 c=036000291469 unknown=036000291476
  # 1: one item, $10: $7.51 back in notes and coins.
  shop_item $a 110 249; shop_pay; shop_tender B 24 1000
  # 2: an unknown label between two items, paid exactly.
  shop_item $b 320 100; shop_unknown $unknown; shop_item $c 240 125
  shop_pay; shop_tender B 8 100; shop_tender B 8 100; shop_tender C 33 25
  # 3: two of a kind.
  shop_item $c 240 125; shop_item $c 240 125; shop_pay; shop_tender B 24 1000
  # 4: a dime, then $10.
  shop_item $a 110 249; shop_item $b 320 100; shop_pay; shop_tender C 34 10; shop_tender B 24 1000
  # 5: the first item taken out of the bag and put back before the next; a cent back.
  shop_item $a 110 249
  shop_step "weight 0 stable" "bagging area: 110 g taken out before the sale ended: put the item back in the bagging area"
  shop_step "weight 110 stable" "bagging area: what was taken out is back; the lane takes items again|$ready"
  shop_item $b 320 100
  shop_pay; shop_tender B 8 100; shop_tender B 8 100; shop_tender B 8 100; shop_tender C 33 25; shop_tender C 33 25
  # 6: part-paid, then ended by the operator: the rest not charged, the $1 paid back.
  shop_item $c 240 125; shop_item $b 320 100; shop_pay; shop_tender B 8 100
  shop_step "" "!end|transaction ended unpaid: \$1.25 not charged; the \$1.00 paid is paid back|transaction completed sent|bagging area: take out what lies in it ($shop_bag g)"
  shop_payouts+=("\$1.00")
  shop_bags_taken
  # 7: an unknown label first.
  shop_unknown $unknown; shop_item $a 110 249; shop_pay; shop_tender B 24 1000
  # 8: something put in without a scan and taken out again, then an item.
  shop_item $a 110 249
  shop_step "weight 350 stable" "bagging area: 240 g put in without a scan: take out the item (240 g) and scan it"
  shop_step "weight 110 stable" "SecurityMessage=EXTRA_ITEM_CORRECTED|bagging area: what was put in without a scan is out; the lane takes items again"
  shop_item $c 240 125; shop_pay; shop_tender B 24 1000
  # 9: four quarters.
  shop_item $b 320 100; shop_pay
  shop_tender C 33 25; shop_tender C 33 25; shop_tender C 33 25; shop_tender C 33 25
  # 10: two of a kind, $10.
  shop_item $a 110 249; shop_item $a 110 249; shop_pay; shop_tender B 24 1000
  # 11: three dimes on a dollar: a nickel back.
  shop_item $c 240 125; shop_pay; shop_tender B 8 100; shop_tender C 34 10; shop_tender C 34 10; shop_tender C 34 10
  # 12: an item whose weight is not its own: sold, and the shopper told to leave the bag.
  shop_bag=500; shop_total=249
  shop_step "wait-scanner-on"$'\n'"label 08A$a" "item $a: scan, security record and sale record sent (\$2.49; total \$2.49)"
  shop_step "weight 500 stable" \
    "item $a: sold, though the bagging area took 500 g with it, not its own weight: leave the bagging area as it is and scan the next item|$ready"
  shop_pay; shop_tender B 24 1000
}
# A sale's end as the shopper sees it: the payment adds up, the transaction ends and the lane
# asks for the bags (of $2 grams) to be taken out; once they are, the next transaction starts.
paid_and_bags_taken() {
  wait_next "pay: total $1; acceptors disabled, tender mode ended"
  wait_next "transaction completed sent"
  go_after "bagging area: take out what lies in it ($2 g); the lane takes items once it is empty"
  wait_next "bagging area clear"
  wait_next "transaction started"
  go_after "$ready"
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
  bag-before-scan|bag-at-start)
    # At the start, the bag goes in as the last one comes out: it reaches the lane before
    # the transaction's start does.
    bag_in=wait-go
    [ "$case_name" = bag-before-scan ] || bag_in="pause 1"
    start_board "$tree/scenario.txt" <<SCENARIO
$first_shopper_scenario
weight 0 stable
$bag_in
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
    [ "$case_name" = bag-at-start ] || go_on
    # The stand-in's start is sent, not yet taken: the bag may reach the lane first, which
    # then clears its bagging area outside the transaction and opens it once clear; taken
    # first, the bag is an extra item of the transaction. Either way the bag is out before the sale.
    wait_until "the application did not get the bag out of the bagging area" bag_taken_out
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
weight 0 stable
wait-go
wait-scanner-on
label 08A036000291452
weight 110 stable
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
    wait_app "transaction started" 2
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
  bags-taken)
    # Three shoppers, each taking her bags once she has paid: each sale starts from an empty
    # bagging area and $0.00.
    shop_begin
    shop_item 036000291452 110 249; shop_pay; shop_tender B 24 1000
    shop_item 012345678905 320 100; shop_pay; shop_tender B 8 100
    shop_item 036000291452 110 249; shop_item 012345678905 320 100; shop_pay
    shop_tender B 8 100; shop_tender B 8 100; shop_tender B 8 100; shop_tender C 33 25; shop_tender C 33 25
    play_shop
    # Every bag taken was asked for: none was an early removal, nothing was put back.
    ! app_lines | grep -q "EARLY_BAG\|refused\|rejected" || { app_lines; echo "the lane took a bag for a fault"; exit 1; }
    ledgers=("acceptor ledger: B24:taken B8:taken B8:taken B8:taken B8:taken C33:taken C33:taken" "coin dispenser ledger: 25 25 1 1"
             "note dispenser ledger: A A B")
    ;;
  first-label-first|first-weight-first|weight-before-label)
    # The item of 240 g weighed and scanned a few milliseconds apart: as the first item of the
    # transaction, label or weight first; or inside it, after a first item, the weight first.
    # She then takes it out, scans it again, puts it back and pays.
    case $case_name in
      first-label-first) before=""; close="label 08A036000291469
weight 240 stable" ;;
      first-weight-first) before=""; close="weight 240 stable
pause 5
label 08A036000291469" ;;
      weight-before-label) before="wait-scanner-on
label 08A036000291452
weight 110 stable
wait-go"; close="weight 350 stable
pause 5
label 08A036000291469" ;;
    esac
    base=0
    [ -z "$before" ] || base=110
    labels_ignored=yes
    # The steps from the scan again on are fed once the lane has taken the first label or
    # not (close_together_then_again).
    start_board_fed
    feed_board <<SCENARIO
wait-open
wait-go
$before
wait-scanner-on
$close
wait-go
weight $base stable
wait-go
SCENARIO
    start_lane_on_board --application "$tree/Items.txt"
    wait_running
    wait_next "transaction started"
    go_after "$ready"
    [ -z "$before" ] || go_after "cmd=ITEM_VALID_MSG ValidationStatus=VALIDATED MeasuredWeight=110"
    close_together_then_again "$case_name" "$base"
    feed_board <<SCENARIO
wait-scanner-on
label 08A999999999993
wait-cash-on
note 24
wait-go
weight 0 stable
SCENARIO
    end_board_feed
    sale="\$1.25, paid \$10.00, change \$8.75"
    [ -z "$before" ] || sale="\$3.74, paid \$10.00, change \$6.26"
    paid_and_bags_taken "$sale" $((base + 240))
    ;;
  shop-run)
    # A shop's run, sale after sale: each shopper pays and takes her bags, and the next
    # starts from an empty bagging area and $0.00. Unknown labels, an item taken out and put
    # back, an item put in without a scan, one whose weight is not its own, a part-paid sale
    # the operator ends, change in notes and coins.
    shop_sales
    play_shop
    [ "$(app_lines | grep -c "^pay: total .*, paid .*, change " || true)" -ge 11 ] || { app_lines; echo "fewer sales paid"; exit 1; }
    ! app_lines | grep -q "refused\|rejected\|BARCODE_IGNORED" || { app_lines; echo "the lane refused the shopper"; exit 1; }
    ledgers=("acceptor ledger:$shop_taken")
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
! grep -q "Not Enough Item Buckets" "$tree/out.txt" || { echo "the lane held an item"; exit 1; }
[ "$labels_ignored" = yes ] || ! grep -q "BARCODE_IGNORED_DUE_TO_DISABLE" "$tree/out.txt" || { echo "the lane held the scanner"; exit 1; }
python3 "$(dirname "$0")/Money.py" "$tree/out.txt" "$tree/board.txt"
for ledger in "${ledgers[@]}"; do
  grep -qx "laneboard: $ledger" "$tree/board.txt" || { echo "not the board's ledger: $ledger"; exit 1; }
done
