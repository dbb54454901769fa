#!/usr/bin/env bash
# The application stand-in's sale journal through the lane, against the board's ledgers and
# the lane's books, one case each ($5):
#   ask <from> <to>      lanehost killed (SIGKILL) <from>, <from>+50, ... <to> ms after the
#                        stand-in printed "pay: paying out $9.25", one kill a run, each
#                        restart on the same board and files: every payout is told once, by
#                        the run that asked it or the next (from the lane's take-up, the report
#                        it kept, or its having no record: nothing was paid)
#   ask-slow-save <from> <to>  the same while each save of the lane's cash data from the
#                        payment on takes 700 ms longer (a slow disk, LaneSlowSync
#                        preloaded; slow_disk below): a kill before the
#                        payout is saved leaves no record of it, and nothing of it was paid
#   booking <from> <to>  the same, the kills timed from the report's arrival while the
#                        stand-in holds each report 1 s before it takes it
#                        (LANEHOST_REPORT_HOLD_MS): the lane booked it, the stand-in had not
#                        told it; the next start tells it, once
#   tender-slow-save <from> <to>  the shopper has paid $0.25 of $0.75 and puts in a $10 note;
#                        lanehost killed <from>, <from>+100, ... <to> ms after the board
#                        stacked it, while each save of the lane's cash data from the note
#                        on takes 700 ms longer (the stacked report's booking waits for one): every coin and
#                        note on the acceptors' ledger is told once, by the run that took it
#                        or the next (the lane's kept tenders, or the module's stacked report
#                        brought again: the board repeats what the lane did not acknowledge)
#   tender-held <from> <to>  the same without the slow save, the kills timed from the note's
#                        tender at the stand-in while it holds each tender 1 s before it takes
#                        it (LANEHOST_TENDER_HOLD_MS): the lane booked it, the stand-in had not
#                        told it; the next start tells it, once
#   left-enabled         lanehost killed while its acceptors are enabled for sale 1 (nothing
#                        paid): the restarted lane disables them before anything else, so the
#                        next shopper's $10 note goes in only once her sale has enabled them,
#                        and is hers: her change is paid out
#   escrow-cut           the shopper of sale 1 puts in a $10 note, all she pays; the cash
#                        module falls silent at the lane's stack command, so the note stays in
#                        escrow, and lanehost is killed; the module answers again, and the
#                        restarted lane stacks the note before it disables the acceptors: the
#                        note is sale 1's, told as such once, and sale 2 is paid by its own coins
#   escrow-returned      as escrow-cut, but the module cannot stack the note when the
#                        restarted lane asks: it hands it back (reported rejected), and the
#                        application is told that sale 1's note was handed back, crediting
#                        nothing; sale 2 is paid by its own coins
#   escrow-returned-late the same, the restarted lane's stand-in connecting only 8 s after the
#                        lane listens (LANEHOST_APPLICATION_DELAY_MS): the note is handed back
#                        before the application is there, and is told to it once it is
#   escrow-early         the same, the module still silent when the lane starts again and
#                        until the next shopper's sale has sent its enable: that enable waits
#                        for the note acceptor, the note is booked for sale 1, and the enable,
#                        asked before that, goes only when the stand-in asks again
#   escrow-slow-save <from> <to>  the same without the cut: lanehost killed <from>, <from>+100,
#                        ... <to> ms after the board took the note in, while each save of the
#                        lane's cash data from the note on takes 700 ms longer (the stack command goes once the
#                        escrow report is saved), one kill a run: every note stays the sale's
#                        that paid it, whichever run's sale enables the acceptors next (an
#                        enable asked before the lane booked the note of the sale before goes
#                        again once the stand-in has taken that note)
#   silent-stop <signal> the shopper of sale 1 has paid $0.25 of $0.75 and the cash module
#                        falls silent; lanehost gets the signal (KILL, INT or HUP) and starts
#                        again while the module is still silent, so the start's disable goes
#                        into the silence: once the module answers the disable goes again and
#                        is carried out before the next shopper's sale enables the acceptors,
#                        and her three quarters pay her own sale
#   silent-coin          as silent-stop (KILL), and once the start's disable went unanswered the
#                        module answers slowly (1.5 s a reply) and a quarter goes in at once,
#                        before any status could bring the disable again: taken after the
#                        start by acceptors left enabled, it is told as taken with no sale (the
#                        stand-in pays it back), not as sale 1's; her three quarters pay her
#                        own sale
#   silent-coin-held <when>  as silent-coin, the stand-in holding each tender 3 s
#                        (LANEHOST_TENDER_HOLD_MS), and lanehost killed again: during the
#                        hold of the quarter booked for no sale (hold), or once its payback
#                        was paid out (paid), or once the journal held its payback's report,
#                        before its line (told); the next start tells that quarter again and it
#                        is paid back (hold), tells nothing of it (paid), or tells its report
#                        again as a repeat (told): paid back once
#   silent-coin-asked    as silent-coin-held, the lane's saves of its cash data held once the
#                        stand-in holds the quarter booked for no sale (LANE_SLOW_SYNC_SWITCH),
#                        and lanehost killed once its payback is asked and that save is held:
#                        the lane kept the quarter and never saved the ask, so the next start
#                        tells the ask as never paid and pays the quarter back, once, with
#                        nothing of it told owed and the quarter told taken once
#   coin-save <how> <n>  as silent-coin, on a board that keeps its memory and repeats what the
#                        lane did not acknowledge (./run.sh's), lanehost's file operations on its
#                        cash data recorded (CashDataFileOps.cpp): the lane stops itself inside the
#                        save that books the quarter for no sale, at the n-th operation from the
#                        write of that booking (0: instead of it; then its sync, the rename, the
#                        folder's sync, and what follows the save). kill: the next lane starts on
#                        the disk as it stands and the same board; port-late: the same, the next
#                        lane's board ports told connected only once its stand-in has asked the
#                        quarter's payback (LateDeviceThread.cpp, LANE_LATE_DEVICE_LIBRARY), as a
#                        loaded machine may order them, so the payback's command goes nowhere and
#                        is sent once the cash port is; power: the board goes down too,
#                        and for every state a power cut may leave of the cash data files
#                        (CrashStates.py) the next board starts on its memory and the next lane on
#                        that state. Every time the quarter is told, as taken with no sale, and
#                        paid back once, never booked as sale 1's tender; the next shopper's
#                        quarters pay her own sale
#   mark-cut <order>     as silent-stop (KILL) on a board that keeps its memory and repeats what
#                        the lane did not acknowledge (./run.sh's): the restarted lane's first
#                        save of the acceptors' mark (the cash data naming the acceptors that take
#                        what no sale asked) is held after its temporary file's write (a slow
#                        disk), a quarter goes in, and lanehost is killed there, so the cash data
#                        holds nothing of the mark. The next start books the module's report of
#                        the quarter as sale 1's second tender, and tells it to its stand-in
#                        before the lane's records of the start, which count it (tender-first:
#                        the booking's save held until the stand-in, connecting 2 s after the
#                        lane listens, has asked the devices to announce themselves,
#                        LANE_SLOW_SYNC_RELEASE, so its ask for the records waits behind the
#                        booking), or never
#                        (application-late: the stand-in connects 3 s late, after the booking,
#                        and hears the quarter only in the records). Either way the quarter is
#                        told owed to sale 1's shopper once, never as taken before, and the next
#                        shopper's quarters pay her own sale
#   escrow-past-hold     as escrow-early, the module silent past the start's hold of the
#                        next sale's enable: the enable goes, and once the module answers the
#                        note from before is told as sale 1's (stacked, or returned); the
#                        next shopper pays with coins
#   escrow-coins <s>     as escrow-past-hold, the next shopper's three quarters going in <s>
#                        seconds after the module answers (the acceptors the killed lane left
#                        enabled take them), before the lane may have asked the note acceptor
#                        what it holds: her quarters pay her sale, and the note from before is
#                        still told as sale 1's, stacked or returned, never handed back untold
#                        by the disable that ends her payment
#   report-told          sale 1's change paid out, lanehost killed once the journal holds its
#                        report and before the report's line (its sync held): the next start
#                        tells the report again as a repeat, never as new
#   damaged-ask          sale 1's change paid out and reported, lanehost killed, and one digit
#                        of the payout's ask in the journal changed, its check kept (a damaged
#                        middle record): the next start tells the damage, and nothing of sale 1
#                        as owed (its report still reads); the next sale is paid as usual
#   start-cut            a start held at the first sync of the stand-in's money records after its
#                        line in the day's log, killed there, and the power lost (the records'
#                        files as their last syncs left them): the next start's summary counts
#                        each start the day's log holds, once
#   records-late         sale 1's shopper puts in a quarter, and lanehost is killed while the
#                        stand-in holds its tender (LANEHOST_TENDER_HOLD_MS): the lane booked it
#                        for sale 1, the journal holds nothing of sale 1. The next start's
#                        stand-in takes the lane's records only once its shopper's tender mode
#                        is granted (LANEHOST_RECORDS_LATE: a loaded cash thread tells them well
#                        after it announced itself): her enable waits for them, so her sale is
#                        numbered past the sale the lane keeps, the quarter is told owed to
#                        sale 1's shopper once, her three quarters pay her own sale, and the
#                        day's summary takes what the acceptors' ledger holds
#   part-paid <signal>   the shopper has paid $0.25 of $0.75 when lanehost gets the signal
#                        (INT, HUP or KILL): an orderly stop tells the tender taken owed, and
#                        the next start tells that again as a repeat, so the day holds one owed
#                        line for it and one owed amount; after a kill the next start tells it
#                        from the journal; the lines are also in Application.log of the run
set -euo pipefail
lanehost=$1
src=$2
laneboard=$3
simulator=$4
case_name=$5
from=${6:-}
to=${7:-}
. "$(dirname "$0")/LaneTree.sh"
. "$(dirname "$0")/BoardTree.sh"
money="$(dirname "$0")/Money.py"

cp "$(dirname "$0")/PayoutItems.txt" "$tree/Items.txt"
label=036000291452
runs=()
run=0

# The next run of lanehost; the output of the one before is kept as out-<n>.txt.
next_run() {
  run=$((run + 1))
  start_lane_on_board --application "$tree/Items.txt"
  wait_running
}
keep_run() {
  cp "$tree/out.txt" "$tree/out-$run.txt"
  runs+=("$tree/out-$run.txt")
}
kill_run() {
  kill -"$1" "$pid"
  wait "$pid" 2>/dev/null || true
  pid=
  keep_run
  slow_saves off
}
# The slow disk of the slow-save cases (LaneSlowSync): each save of the lane's cash data takes
# 700 ms longer from the payment whose kill a run times ("slow_saves on") to that kill. A
# start's saves (the messages' numbers, five of them) took as long too, 3.5 s a run that showed
# nothing the kills look at.
slow_switch=
slow_disk() {
  simulator=$simulator:$LANE_SLOW_SYNC_LIBRARY
  slow_switch=$tree/slow-saves
  export LANE_SLOW_SYNC_MATCH=PersistedCashData LANE_SLOW_SYNC_MS=700 LANE_SLOW_SYNC_SWITCH=$slow_switch
}
slow_saves() {
  [ -n "$slow_switch" ] || return 0
  if [ "$1" = on ]; then : > "$slow_switch"; else rm -f "$slow_switch"; fi
}
# Stops the run with the signal $1: KILL at once, any other as an orderly stop.
stop_run() {
  if [ "$1" = KILL ]; then
    kill_run KILL
    return
  fi
  kill -"$1" "$pid"
  wait_ended 400
  pid=
  keep_run
}

# The item bagged: the lane opened (the first run) or its bag of the sale before taken out
# first.
sell_item() {
  if [ "$run" -eq 1 ] || [ -n "${bag_out:-}" ]; then
    bag_out=
    wait_lane_takes_items
  else
    wait_app "bagging area: take out what lies in it (320 g)"
    feed_board <<< "weight 0 stable"
    wait_app "transaction started"
  fi
  printf '%s\n' wait-scanner-on "label 08A$label" "weight 320 stable" | feed_board
  wait_app "cmd=ITEM_VALID_MSG ValidationStatus=VALIDATED MeasuredWeight=320"
  wait_app_after "cmd=ITEM_VALID_MSG ValidationStatus=VALIDATED MeasuredWeight=320" "cmd=READY_NEXT_ITEM_MSG"
}

# The item bagged and the $10 note paid.
sell_and_pay() {
  sell_item
  slow_saves on
  printf '%s\n' wait-scanner-on "label 08A999999999993" wait-cash-on "note 24" | feed_board
}

# The report lines of a $9.25 payout, and the asks of one, in what lanehost printed.
report_pattern="^application: (error: )?pay: (the payout cut off by the lane's stop: )?(paid out \\\$9\.25$|the lane paid out \\\$[0-9.]+ of \\\$9\.25)"
ask_pattern="^application: pay: paying out \\\$9\.25$"
# A report a start tells again as such: the journal held it when the lane stopped as it was
# told, whether its line came before the stop or not.
repeat_pattern="^application: pay: told again \\(the lane stopped as it was told\\): the payout [0-9.]+ of \\\$9\.25: "
# Whether every payout the runs before asked is told, by them or the current run, as new or
# again.
all_told() {
  local asked told
  asked=$(cat "${runs[@]}" | grep -cE "$ask_pattern" || true)
  told=$(cat "${runs[@]}" "$tree/out.txt" | grep -cE "$report_pattern|$repeat_pattern" || true)
  [ "$told" -ge "$asked" ]
}

# What each run told of the money.
pay_lines() {
  for out in "${runs[@]}"; do echo "--- ${out##*/}"; grep -E "^application: (error: )?pay: " "$out" | grep -v "tender mode" || true; done
}

# Waits until the board has printed the line $1 $2 times, looking every 5 ms; fails after 30 s.
wait_board_count_soon() {
  local give_up
  deadline_in give_up 300
  first_look "$tree/board.txt"
  while still_before "$give_up"; do
    ! grew_since_look "$tree/board.txt" || [ "$(grep -cF -- "$1" "$tree/board.txt" || true)" -lt "$2" ] || return 0
    nap 0.005
  done
  show_output; cat "$tree/board.txt"; echo "the board did not say: $1 ($2)"; exit 1
}

# Waits for lanehost to print the line $1, looking every 5 ms (a kill timed from it lands within
# a few ms of it, not within the 0.1 s of wait_app's looks); fails after 30 s.
wait_line_soon() {
  local give_up
  deadline_in give_up 300
  first_look "$tree/out.txt"
  while still_before "$give_up"; do
    ! grew_since_look "$tree/out.txt" || ! grep -qF "$1" "$tree/out.txt" || return 0
    nap 0.005
  done
  show_output; echo "lanehost did not say: $1"; exit 1
}

# The item bagged and 25c paid (the $10 note's step is fed to the board after).
sell_and_pay_coin() {
  sell_item
  # The coin once this run's lane has enabled the acceptors for this sale: the board's stay
  # enabled across the kill, and what they take before then is the sale before's.
  printf '%s\n' wait-scanner-on "label 08A999999999993" | feed_board
  wait_app "pay: tender mode; acceptors enabled"
  printf '%s\n' wait-cash-on "coin 33" | feed_board
  wait_app "pay: \$0.25 taken; paid \$0.25 of \$0.75, \$0.50 to pay"
}

# Whether the $10 note sale $1's shopper put in (sale $1 is run $1's) was told as sale $1's:
# by its own run as it ended the payment, or by the next run as tender of the sale its stop cut
# off (booked by the next run, or by its own and told from the journal or the lane's records).
note_told() {
  grep -qF 'application: pay: total $0.75, paid $10.25' "$tree/out-$1.txt" ||
    grep -qE "^application: error: pay: sale $1 (was cut off by the lane's stop with \\\$(10\.00 more taken|10\.25 taken of its)|'s payment ended before the lane's stop with \\\$10\.25 taken)" \
      "$tree/out.txt"
}

# How often the lane's trace, of all runs, holds the text; trace_has: more often than $2 times.
trace_count() {
  cat "$tree"/Capture/Trace_*.xml 2>/dev/null | grep -cF -- "$1" || true
}
trace_has() {
  [ "$(trace_count "$1")" -gt "$2" ]
}

# Whether the $10 note sale $1's shopper put in was told as sale $1's, or told returned.
note_told_or_returned() {
  note_told "$1" || grep -qF "cash: the \$10.00 note sale $1's shopper put in was handed back" "$tree/out.txt"
}

# Sale 1's shopper pays all with a $10 note; the cash module falls silent at the lane's stack
# command, so the note stays in escrow, and lanehost is killed there. Nothing taken yet: the
# journal holds nothing of sale 1, the lane its enable.
kill_with_note_in_escrow() {
  sell_item
  printf '%s\n' wait-scanner-on "label 08A999999999993" | feed_board
  wait_app "pay: tender mode; acceptors enabled"
  printf '%s\n' wait-cash-on "cut-stack before" "note 24" wait-cash-silent | feed_board
  wait_until_in "$tree/board.txt" "the cash module did not fall silent" grep -q "^laneboard: scenario line [0-9]*: wait-cash-silent$" \
    "$tree/board.txt"
  kill_run KILL
}

# Sale 1's note left in escrow by a kill, the module silent; the next run's sale asks for
# tender mode, and the acceptors' enable is sent (into the silence).
note_left_then_next_sale_asks() {
  next_run
  kill_with_note_in_escrow
  next_run
  sell_item
  printf '%s\n' wait-scanner-on "label 08A999999999993" | feed_board
  wait_app "pay: tender mode; the acceptors' enable sent"
}

# The shopper of the sale in tender mode pays its $0.75 with three quarters.
pay_three_quarters() {
  printf '%s\n' wait-cash-on "coin 33" "coin 33" "coin 33" | feed_board
  wait_app "pay: total \$0.75, paid \$0.75, change \$0.00"
}

# The module has seen the start's disable before the next sale enables the acceptors, and
# that sale is paid by its shopper's own three quarters.
disabled_then_next_sale_paid() {
    feed_board <<< "wait-cash-off"
    wait_until_in "$tree/board.txt" "the module never saw the start's disable" grep -q "^laneboard: scenario line [0-9]*: wait-cash-off$" \
      "$tree/board.txt"
    sell_item
    printf '%s\n' wait-scanner-on "label 08A999999999993" | feed_board
    wait_app "pay: tender mode; acceptors enabled"
    pay_three_quarters
}

# Sale 1's shopper has paid a quarter when the module falls silent and lanehost is killed;
# the next start's disable goes into the silence and is found unanswered.
silent_then_start_again() {
  next_run
  sell_and_pay_coin
  feed_board <<< "cash-silent"
  wait_until_in "$tree/board.txt" "the cash module did not fall silent" grep -q "^laneboard: scenario line [0-9]*: cash-silent$" \
    "$tree/board.txt"
  kill_run KILL
  unanswered=$(trace_count "no status from the cash module within")
  next_run
  wait_until "the lane did not find the start's disable unanswered" trace_has "no status from the cash module within" "$unanswered"
}

# The board as ./run.sh starts it: its module keeps its memory, and brings again what the lane
# did not acknowledge, at once to a lane that opens the port again.
case "$case_name" in tender-*|escrow-slow-save|coin-save|mark-cut) board_options="--memory $tree/CashModule.memory" ;; esac
if [ "$case_name" = coin-save ]; then
  # Every run's operations on the cash data, from the files as the tree has them.
  mkdir "$tree/before"
  cp "$tree"/Config/Lane/PersistedCashData* "$tree/before/"
  simulator=$simulator:$LANE_FILE_OPS_LIBRARY
  export LANE_RECORD_FOLDER=$tree/Config/Lane LANE_RECORD_LOG=$tree/fileops.log
fi
start_board_fed
feed_board <<< "wait-open"
case "$case_name" in
  tender-slow-save|tender-held)
    if [ "$case_name" = tender-slow-save ]; then
      slow_disk
      step=100
    else
      export LANEHOST_TENDER_HOLD_MS=1000
      step=100
    fi
    for ms in $(seq "$from" "$step" "$to"); do
      next_run
      sell_and_pay_coin
      if [ "$case_name" = tender-held ]; then
        feed_board <<< "note 24"
        wait_line_soon "cmd=CashCollected Amount=1000"
      else
        slow_saves on
        printf '%s\n' "note 24" wait-stacked | feed_board
        wait_board_count_soon "laneboard: the note is stacked" "$run"
      fi
      sleep "$(printf '%d.%03d' $((ms / 1000)) $((ms % 1000)))"
      kill_run KILL
    done
    next_run
    # The last run's sale is told from what the lane and the journal hold; the bag then comes out.
    wait_app "bagging area: take out what lies in it (320 g)"
    sleep 2
    ;;
  left-enabled)
    next_run
    sell_item
    printf '%s\n' wait-scanner-on "label 08A999999999993" | feed_board
    wait_app "pay: tender mode; acceptors enabled"
    kill_run KILL
    next_run
    # The acceptors the killed lane left on are off before the next sale enables them.
    feed_board <<< "wait-cash-off"
    sell_and_pay
    wait_app "pay: total \$0.75, paid \$10.00, change \$9.25"
    wait_app "pay: paid out \$9.25"
    ;;
  escrow-cut)
    next_run
    kill_with_note_in_escrow
    feed_board <<< "cash-answer"
    next_run
    # The note still in escrow is sale 1's, told before the next shopper pays.
    wait_detail=pay_lines wait_until_in "$tree/out.txt" "the note sale 1's shopper paid was not told as sale 1's:" note_told 1
    sell_item
    printf '%s\n' wait-scanner-on "label 08A999999999993" | feed_board
    wait_app "pay: tender mode; acceptors enabled"
    pay_three_quarters
    ;;
  escrow-returned|escrow-returned-late)
    next_run
    kill_with_note_in_escrow
    printf '%s\n' "cut-stack return" cash-answer | feed_board
    wait_until_in "$tree/board.txt" "the cash module did not answer again" grep -q "^laneboard: scenario line [0-9]*: cash-answer$" \
      "$tree/board.txt"
    [ "$case_name" != escrow-returned-late ] || export LANEHOST_APPLICATION_DELAY_MS=8000
    next_run
    unset LANEHOST_APPLICATION_DELAY_MS
    if [ "$case_name" = escrow-returned-late ]; then
      wait_until "the note was not handed back at the start" trace_has "handed back the note of 1000" 0
      ! grep -q "connected to the device manager" "$tree/out.txt" || { show_output; echo "the application came first"; exit 1; }
    fi
    wait_app "cash: the \$10.00 note sale 1's shopper put in was handed back by the acceptor: not credited"
    ! note_told 1 || { show_output; echo "the note handed back is credited to sale 1"; exit 1; }
    sell_item
    printf '%s\n' wait-scanner-on "label 08A999999999993" | feed_board
    wait_app "pay: tender mode; acceptors enabled"
    pay_three_quarters
    ;;
  escrow-early)
    note_left_then_next_sale_asks
    feed_board <<< "cash-answer"
    wait_detail=pay_lines wait_until_in "$tree/out.txt" "the note sale 1's shopper paid was not told as sale 1's:" note_told 1
    wait_app "cash: the acceptors' enable for sale 2 was not carried out: a note the lane's stop left in the acceptor was booked first for sale 1"
    wait_app "pay: tender mode; the acceptors' enable sent again after the note of sale 1"
    wait_app "pay: tender mode; acceptors enabled"
    pay_three_quarters
    ;;
  silent-stop)
    signal=$from
    next_run
    sell_and_pay_coin
    feed_board <<< "cash-silent"
    wait_until_in "$tree/board.txt" "the cash module did not fall silent" grep -q "^laneboard: scenario line [0-9]*: cash-silent$" \
      "$tree/board.txt"
    stop_run "$signal"
    unanswered=$(trace_count "no status from the cash module within")
    next_run
    # The start's disable into the silence; its status not come within the reply bound.
    wait_until "the lane did not find the start's disable unanswered" trace_has "no status from the cash module within" "$unanswered"
    feed_board <<< "cash-answer"
    # Told owed by the stop in order (again, as such, by the start), or by the start after a kill.
    if [ "$signal" = KILL ]; then
      wait_app "error: pay: sale 1 "
    else
      wait_app "pay: told again (the stop told it): sale 1, "
    fi
    # The disable carried out before the next sale enables the acceptors.
    disabled_then_next_sale_paid
    ;;
  silent-coin)
    silent_then_start_again
    # The lane sends its disable again only once a status has come, 1.5 s after it asked.
    printf '%s\n' "cash-delay 1500" cash-answer "coin 33" | feed_board
    wait_until_in "$tree/board.txt" "the module did not take the quarter" grep -q "^laneboard: scenario line [0-9]*: coin 33$" "$tree/board.txt"
    wait_app "pay: \$0.25 taken after the payment ended; paid back"
    wait_app "error: pay: sale 1 "
    ! app_has "sale 1 was cut off by the lane's stop with \$0.25 more taken" ||
      { show_output; echo "the quarter put in after the start is told as sale 1's"; exit 1; }
    feed_board <<< "cash-delay 0"
    disabled_then_next_sale_paid
    ;;
  silent-coin-held)
    when=$from
    export LANEHOST_TENDER_HOLD_MS=3000
    if [ "$when" = told ]; then
      # The stand-in holds the payback's report 1 s, time to hold the journal's sync of it.
      simulator=$simulator:$LANE_SLOW_SYNC_LIBRARY
      export LANE_SLOW_SYNC_MATCH=SaleJournal.txt LANE_SLOW_SYNC_MS=120000 LANE_SLOW_SYNC_SWITCH=$tree/hold-saves
      export LANEHOST_REPORT_HOLD_MS=1000
    fi
    silent_then_start_again
    printf '%s\n' "cash-delay 1500" cash-answer "coin 33" | feed_board
    # The lane booked the quarter for no sale; the stand-in holds it.
    wait_line_soon "cmd=CashCollected Amount=25"
    feed_board <<< "cash-delay 0"
    if [ "$when" = told ]; then
      wait_line_soon "application: pay: paying out \$0.25"
      : > "$tree/hold-saves"
      wait_until "no write of the journal was held" grep -q "^held$" "$tree/hold-saves"
    elif [ "$when" = paid ]; then
      wait_app "pay: \$0.25 taken after the payment ended; paid back"
      wait_app "pay: paid out \$0.25"
    fi
    kill_run KILL
    [ "$when" != told ] || rm "$tree/hold-saves"
    next_run
    if [ "$when" = hold ]; then
      wait_app "pay: \$0.25 taken after the payment ended, before the lane's stop, is told again by the lane; paid back"
      wait_app "pay: paid out \$0.25"
    elif [ "$when" = told ]; then
      wait_app "of \$0.25: \$0.25 paid out, \$0.00 in doubt, \$0.00 owed"
    fi
    disabled_then_next_sale_paid
    ! app_has "is told again by the lane; paid back" 2 ||
      { show_output; echo "the quarter booked for no sale is paid back twice"; exit 1; }
    [ "$when" = hold ] || ! app_has "is told again by the lane; paid back" ||
      { show_output; echo "the quarter paid back before the stop is paid back again"; exit 1; }
    ;;
  silent-coin-asked)
    simulator=$simulator:$LANE_SLOW_SYNC_LIBRARY
    export LANE_SLOW_SYNC_MATCH=PersistedCashData LANE_SLOW_SYNC_MS=120000 LANE_SLOW_SYNC_SWITCH=$tree/hold-saves
    export LANEHOST_TENDER_HOLD_MS=3000
    silent_then_start_again
    printf '%s\n' "cash-delay 1500" cash-answer "coin 33" | feed_board
    wait_line_soon "cmd=CashCollected Amount=25"
    # From here no save of the lane's cash data ends: the payback's ask is sent, never saved.
    : > "$tree/hold-saves"
    feed_board <<< "cash-delay 0"
    wait_app "pay: \$0.25 taken after the payment ended; paid back"
    wait_line_soon "application: pay: paying out \$0.25"
    wait_until "no save of the lane's cash data was held" grep -q "^held$" "$tree/hold-saves"
    kill_run KILL
    rm "$tree/hold-saves"
    next_run
    wait_app "the lane holds no record of its payout of \$0.25 asked before the stop"
    wait_app "pay: paid out \$0.25"
    disabled_then_next_sale_paid
    ! app_has "could not be paid out: the shopper is owed it" ||
      { show_output; echo "the quarter paid back is told owed as well"; exit 1; }
    [ "$(cat "${runs[@]}" "$tree/out.txt" | grep -cF "application: pay: paid out \$0.25")" -eq 1 ] ||
      { show_output; echo "the quarter booked for no sale is not paid back once"; exit 1; }
    ;;
  mark-cut)
    order=$from
    factor=${LANEHOST_WAIT_FACTOR:-1}
    # Lane 2's saves of its cash data held from its start on: the first is the mark's.
    simulator=$simulator:$LANE_SLOW_SYNC_LIBRARY
    export LANE_SLOW_SYNC_MATCH=PersistedCashData LANE_SLOW_SYNC_MS=120000 LANE_SLOW_SYNC_SWITCH=$tree/hold-saves
    next_run
    sell_and_pay_coin
    feed_board <<< "cash-silent"
    wait_until "the cash module did not fall silent" grep -q "^laneboard: scenario line [0-9]*: cash-silent$" "$tree/board.txt"
    kill_run KILL
    unanswered=$(trace_count "no status from the cash module within")
    : > "$tree/hold-saves"
    next_run
    wait_until "the lane did not find the start's disable unanswered" trace_has "no status from the cash module within" "$unanswered"
    wait_until "no save of the lane's cash data was held" grep -q "^held$" "$tree/hold-saves"
    # The quarter goes into the acceptor the killed lane left enabled, and the lane dies inside
    # the save.
    printf '%s\n' cash-answer "coin 33" | feed_board
    wait_until "the module did not take the quarter" bash -c \
      '[ "$(grep "^ledger-acceptor " "$1" | grep -o " C33:" | wc -l)" -ge 2 ]' _ "$tree/CashModule.memory"
    kill_run KILL
    rm "$tree/hold-saves"
    books=$tree/Config/Lane/PersistedCashData.xml
    ! grep -q "<AcceptorsTakingBeforeStartDisable>" "$books" "$tree/Config/Lane/PersistedCashData.copy.xml" &&
      grep -q "<AcceptorsTakingBeforeStartDisable>CoinIn" "$books".tmp.* ||
      { cat "$tree"/Config/Lane/PersistedCashData*; echo "the save held was not the first of the mark"; exit 1; }
    rm "$books".tmp.*
    if [ "$order" = tender-first ]; then
      # The booking's save held until the stand-in has connected and asked the devices to
      # announce themselves (the scale has): its ask for the records waits behind the booking.
      export LANE_SLOW_SYNC_MS=$((60000 * factor)) LANE_SLOW_SYNC_RELEASE=$tree/release-saves
      export LANEHOST_APPLICATION_DELAY_MS=$((2000 * factor))
      : > "$tree/hold-saves"
      next_run
      wait_until "the booking's save was not held" grep -q "^held$" "$tree/hold-saves"
      rm "$tree/hold-saves"
      ! grep -q "connected to the device manager" "$tree/out.txt" || { show_output; echo "the application came first"; exit 1; }
      grep -q "<TendersKept>1:25,25</TendersKept>" "$books".tmp.* ||
        { cat "$tree"/Config/Lane/PersistedCashData*; echo "the save held is not the quarter's booking"; exit 1; }
      wait_line_soon "DEVICE_NOTIFY_PACKET_ID Scale/Scale"
      : > "$tree/release-saves"
    else
      export LANEHOST_APPLICATION_DELAY_MS=$((3000 * factor))
      next_run
      wait_until "the quarter was not booked as sale 1's second tender" grep -q "<TendersKept>1:25,25</TendersKept>" "$books"
      ! grep -q "connected to the device manager" "$tree/out.txt" || { show_output; echo "the application came first"; exit 1; }
    fi
    unset LANEHOST_APPLICATION_DELAY_MS
    wait_line_soon "cmd=PayoutRecords"
    # The order this case makes: the tender told first, or not at all, then the records.
    told_first=$(awk '/cmd=CashCollected Amount=25 .*SaleId=1/ { print "yes"; exit } /cmd=PayoutRecords/ { print "no"; exit }' "$tree/out.txt")
    [ "$told_first" = "$([ "$order" = tender-first ] && echo yes || echo no)" ] ||
      { show_output; echo "the tender was not told in the order of the case ($order)"; exit 1; }
    wait_app "error: pay: sale 1 was cut off by the lane's stop with \$0.25 more taken that was not told then: the shopper is owed the \$0.25; the attendant pays it back"
    ! app_has "is told again by the lane; it was taken before" ||
      { show_output; echo "the quarter booked for sale 1 is read as taken before"; exit 1; }
    disabled_then_next_sale_paid
    [ "$(cat "${runs[@]}" "$tree/out.txt" | grep -c "more taken that was not told then" || true)" -eq 1 ] ||
      { show_output; echo "the quarter is not told owed once"; exit 1; }
    ;;
  coin-save)
    how=$from
    point=$to
    # The runs stop at that operation of the save of the quarter's booking for no sale.
    export LANE_RECORD_CRASH_MARK=":1/25<" LANE_RECORD_CRASH_AFTER=$point
    silent_then_start_again
    printf '%s\n' "cash-delay 1500" cash-answer "coin 33" | feed_board
    wait_until "lanehost did not stop inside the save of the quarter" bash -c '! kill -0 "$1" 2>/dev/null' _ "$pid"
    unset LANE_RECORD_CRASH_MARK LANE_RECORD_CRASH_AFTER
    grep "^K " "$tree/fileops.log" || { echo "lanehost did not stop in the save of the quarter"; exit 1; }
    if [ "$how" = power ]; then
      # The module keeps what it took as it takes it; the board writes its memory within 50 ms
      # of a change, which a loaded machine stretches: the power goes once the memory holds
      # every coin the board took.
      coins=$(grep -c "^laneboard: scenario line [0-9]*: coin 33$" "$tree/board.txt" || true)
      wait_until "the board's memory does not hold the $coins coins it took" bash -c \
        '[ "$(grep "^ledger-acceptor " "$1" | grep -o " C33:" | wc -l)" -ge "$2" ]' _ "$tree/CashModule.memory" "$coins"
      kill -KILL "$board_pid"
      wait "$board_pid" 2>/dev/null || true
    else
      feed_board <<< "cash-delay 0"
    fi
    wait "$pid" 2>/dev/null || true
    pid=
    keep_run
    # The quarter told and paid back once over all the runs, never as sale 1's tender; the next
    # shopper pays her own sale.
    coin_told_once() {
      wait_detail=pay_lines wait_until_in "$tree/out.txt" "the quarter taken with no sale was not paid back:" \
        bash -c '[ "$(cat "$@" | grep -cF "application: pay: paid out \$0.25")" -ge 1 ]' _ "${runs[@]}" "$tree/out.txt"
      disabled_then_next_sale_paid
      local paid
      paid=$(cat "${runs[@]}" "$tree/out.txt" | grep -cF "application: pay: paid out \$0.25" || true)
      [ "$paid" -eq 1 ] || { show_output; echo "the quarter taken with no sale was paid back $paid times"; exit 1; }
      ! cat "${runs[@]}" "$tree/out.txt" | grep -q "is told again by the lane; it was taken before" ||
        { show_output; echo "the quarter taken with no sale was booked as a tender of sale 1"; exit 1; }
    }
    if [ "$how" = kill ] || [ "$how" = port-late ]; then
      if [ "$how" = port-late ]; then
        # The next lane's board link connects, but its ports are told connected only once the
        # stand-in has asked the quarter's payback: the payback's command goes nowhere.
        replace_thread_creator SecurityModule wendral.dll CreateNewSecurityModuleThread "$LANE_LATE_DEVICE_LIBRARY" \
          CreateNewLateSecurityModuleThread
        export LANE_LATE_DEVICE_SWITCH=$tree/ports-held
        : > "$LANE_LATE_DEVICE_SWITCH"
      fi
      next_run
      if [ "$how" = port-late ]; then
        wait_line_soon "application: pay: paying out \$0.25"
        rm "$LANE_LATE_DEVICE_SWITCH"
      fi
      coin_told_once
    else
      # Each state a power cut may leave of the cash data; the rest of the tree and the board's
      # memory as the cut left them.
      n_states=$(python3 "$(dirname "$0")/CrashStates.py" "$tree/fileops.log" "$tree/before" "$tree/states")
      echo "$n_states states of the cash data at operation $point of the save"
      mkdir "$tree/cut"
      cp -a "$tree"/SaleJournal.txt "$tree"/Application.* "$tree/CashModule.memory" "$tree/cut/"
      runs_cut=("${runs[@]}")
      run_cut=$run
      end_board_feed
      for state in $(seq 1 "$n_states"); do
        echo "--- state $state: $(cat "$tree/states/$state.txt")"
        rm -f "$tree"/Config/Lane/PersistedCashData* "$tree/scenario.fifo" "$board_socket"
        cp "$tree/states/$state/"* "$tree/Config/Lane/" 2>/dev/null || true
        cp -a "$tree/cut/." "$tree/"
        runs=("${runs_cut[@]}")
        run=$run_cut
        start_board_fed
        # The board starts again with its scale empty (the bag of sale 1 taken out while the
        # power was off): a bag put back once the lane has the port could meet the lane's first
        # weight before or after it, and the lane says either that the area must be emptied or
        # that an item was put in without a scan.
        feed_board <<< wait-open
        bag_out=yes
        next_run
        coin_told_once
        end_board_feed
        stop_lane_and_board
        keep_run
        cp "$tree/board.txt" "$tree/board-$state.txt"
        python3 "$money" --all-ledgers "${runs[@]}" "$tree/board.txt" ||
          { cat "$tree/board.txt"; pay_lines; echo "state $state: the money does not add up"; exit 1; }
      done
      echo "every state of the cash data at operation $point of the save told the quarter once"
      exit 0
    fi
    ;;
  report-told)
    # The journal's record of the report written and its sync held: the kill comes before the
    # report's line. The stand-in holds each report 1 s, time to hold the sync once the payout
    # is asked.
    simulator=$simulator:$LANE_SLOW_SYNC_LIBRARY
    export LANE_SLOW_SYNC_MATCH=SaleJournal.txt LANE_SLOW_SYNC_MS=120000 LANE_SLOW_SYNC_SWITCH=$tree/hold-saves
    export LANEHOST_REPORT_HOLD_MS=1000
    next_run
    sell_and_pay
    wait_line_soon "application: pay: paying out \$9.25"
    : > "$tree/hold-saves"
    wait_until "no write of the journal was held" grep -q "^held$" "$tree/hold-saves"
    kill_run KILL
    rm "$tree/hold-saves"
    ! app_has "pay: paid out \$9.25" 1 || { show_output; echo "the report was told before the journal held it"; exit 1; }
    next_run
    wait_app "pay: told again (the lane stopped as it was told): the payout 1.1 of \$9.25: \$9.25 paid out, \$0.00 in doubt, \$0.00 owed"
    ! app_has "pay: paid out \$9.25" 1 || { show_output; echo "the report is told again as new"; exit 1; }
    # The next sale's change is paid and told as ever.
    sell_and_pay
    wait_app "pay: total \$0.75, paid \$10.00, change \$9.25"
    wait_app "pay: paid out \$9.25"
    ;;
  escrow-past-hold)
    note_left_then_next_sale_asks
    wait_until "the start's hold did not run out" trace_has "has not told within" 0
    feed_board <<< "cash-answer"
    wait_detail=pay_lines wait_until_in "$tree/out.txt" "the note sale 1's shopper paid was not told as sale 1's:" note_told_or_returned 1
    wait_app "pay: tender mode; acceptors enabled"
    pay_three_quarters
    ;;
  escrow-coins)
    note_left_then_next_sale_asks
    wait_until "the start's hold did not run out" trace_has "has not told within" 0
    printf '%s\n' cash-answer "pause $((from * 1000))" "coin 33" "coin 33" "coin 33" | feed_board
    wait_app "pay: total \$0.75, paid \$0.75, change \$0.00"
    wait_detail=pay_lines wait_until_in "$tree/out.txt" "the note sale 1's shopper paid was not told as sale 1's:" note_told_or_returned 1
    ;;
  escrow-slow-save)
    slow_disk
    for ms in $(seq "$from" 100 "$to") last; do
      next_run
      sell_item
      printf '%s\n' wait-scanner-on "label 08A999999999993" | feed_board
      wait_app "pay: tender mode; acceptors enabled"
      # The sale before's note is told as that sale's before this shopper pays.
      [ "$run" -eq 1 ] ||
        wait_detail=pay_lines wait_until_in "$tree/out.txt" "the note sale $((run - 1))'s shopper paid was not told as its:" note_told $((run - 1))
      printf '%s\n' wait-cash-on "coin 33" | feed_board
      wait_app "pay: \$0.25 taken; paid \$0.25 of \$0.75, \$0.50 to pay"
      played=$(grep -c "^laneboard: scenario line" "$tree/board.txt" || true)
      slow_saves on
      feed_board <<< "note 24"
      wait_board_count_soon "laneboard: scenario line" $((played + 1))
      [ "$ms" != last ] || break
      sleep "$(printf '%d.%03d' $((ms / 1000)) $((ms % 1000)))"
      kill_run KILL
    done
    wait_app "pay: total \$0.75, paid \$10.25, change \$9.50"
    wait_app "pay: paid out \$9.50"
    ;;
  ask|ask-slow-save|booking)
    [ "$case_name" != booking ] || export LANEHOST_REPORT_HOLD_MS=1000
    [ "$case_name" != ask-slow-save ] || slow_disk
    for ms in $(seq "$from" 50 "$to"); do
      next_run
      # The payout the last run asked is told before this run's sale.
      [ "$run" -eq 1 ] || wait_detail=pay_lines wait_until_in "$tree/out.txt" "a payout of the runs before was never told:" all_told
      sell_and_pay
      if [ "$case_name" != booking ]; then
        wait_line_soon "application: pay: paying out \$9.25"
      else
        wait_line_soon "cmd=DispenseChangeComplete"
      fi
      sleep "$(printf '0.%03d' "$ms" | sed 's/^0\.1000$/1.000/')"
      kill_run KILL
    done
    next_run
    wait_detail=pay_lines wait_until_in "$tree/out.txt" "a payout of the runs before was never told:" all_told
    ;;
  damaged-ask)
    next_run
    sell_and_pay
    wait_app "pay: paid out \$9.25"
    journal=$tree/SaleJournal.txt
    wait_until "the journal does not hold the report" grep -qa "^R [-0-9T:]* 1\.1 925 0 0 #" "$journal"
    kill_run KILL
    grep -qa "^A [-0-9T:]* 1\.1 925 - #" "$journal" || { echo "the journal does not hold the ask"; exit 1; }
    sed -i 's/^\(A [-0-9T:]* 1\.1\) 925 - #/\1 825 - #/' "$journal"
    next_run
    wait_app "error: the sale journal: line "
    sell_and_pay
    wait_app "pay: total \$0.75, paid \$10.00, change \$9.25"
    wait_app "pay: paid out \$9.25" 1
    ! app_has "sale 1" || { show_output; echo "sale 1, paid out, is told at the start"; exit 1; }
    ;;
  start-cut)
    next_run
    kill_run TERM
    # The stand-in's money records as the last stop left them: what a power cut at the held
    # sync leaves of them (the record it was syncing lost).
    mkdir "$tree/before"
    for file in SaleJournal.txt Application.money; do
      [ ! -f "$tree/$file" ] || cp "$tree/$file" "$tree/before/"
    done
    (
      simulator=$simulator:$LANE_SLOW_SYNC_LIBRARY
      export LANE_SLOW_SYNC_MATCH=${LANE_START_CUT_MATCH:-SaleJournal} LANE_SLOW_SYNC_MS=120000 LANE_SLOW_SYNC_SWITCH=$tree/hold-saves
      : > "$tree/hold-saves"
      start_lane_on_board --application "$tree/Items.txt"
      wait_until "no sync of the money records was held" grep -q "^held$" "$tree/hold-saves"
      kill -KILL "$pid"
      wait "$pid" 2>/dev/null || true
    )
    rm -f "$tree/hold-saves" "$tree"/SaleJournal.txt.* "$tree"/Application.money
    cp "$tree/before/"* "$tree/"
    next_run
    wait_app "cmd=READY_NEXT_ITEM_MSG"
    kill_run TERM
    starts=$(grep -c -- "--- lanehost starts" "$tree/Application.log")
    grep -q "day: $starts starts so far: " "$tree/Application.log" ||
      { cat "$tree/Application.log"; echo "the day's summary does not count the $starts starts its log holds"; exit 1; }
    next_run
    ;;
  records-late)
    export LANEHOST_TENDER_HOLD_MS=5000
    next_run
    sell_item
    printf '%s\n' wait-scanner-on "label 08A999999999993" | feed_board
    wait_app "pay: tender mode; acceptors enabled"
    feed_board <<< "coin 33"
    wait_line_soon "cmd=CashCollected Amount=25"
    kill_run KILL
    unset LANEHOST_TENDER_HOLD_MS
    export LANEHOST_RECORDS_LATE=1
    next_run
    sell_item
    printf '%s\n' wait-scanner-on "label 08A999999999993" | feed_board
    wait_app "pay: tender mode; acceptors enabled"
    app_has "error: pay: sale 1 was cut off by the lane's stop with \$0.25 more taken that was not told then" ||
      { show_output; echo "the quarter sale 1's shopper put in was not told"; exit 1; }
    pay_three_quarters
    unset LANEHOST_RECORDS_LATE
    ;;
  part-paid)
    signal=$from
    next_run
    sell_and_pay_part() {
      wait_lane_takes_items
      printf '%s\n' wait-scanner-on "label 08A$label" "weight 320 stable" | feed_board
      wait_app "cmd=ITEM_VALID_MSG ValidationStatus=VALIDATED MeasuredWeight=320"
      wait_app_after "cmd=ITEM_VALID_MSG ValidationStatus=VALIDATED MeasuredWeight=320" "cmd=READY_NEXT_ITEM_MSG"
      printf '%s\n' wait-scanner-on "label 08A999999999993" wait-cash-on "coin 33" | feed_board
    }
    sell_and_pay_part
    wait_app "pay: \$0.25 taken; paid \$0.25 of \$0.75, \$0.50 to pay"
    told="the lane stops with sale 1 paid in part: \$0.25 taken of its \$0.75; the shopper is owed the \$0.25 taken"
    stop_run "$signal"
    if [ "$signal" != KILL ]; then
      app_has "$told" || { show_output; echo "the stop did not tell the tender taken"; exit 1; }
      grep -qF "$told" "$tree/Application.log" ||
        { cat "$tree/Application.log"; echo "Application.log does not hold the stop's word"; exit 1; }
    fi
    next_run
    if [ "$signal" = KILL ]; then
      wait_app "error: pay: sale 1 was cut off by the lane's stop with \$0.25 taken of its \$0.75: the shopper is owed the \$0.25 taken"
      grep -qF "sale 1 was cut off by the lane's stop" "$tree/Application.log" ||
        { cat "$tree/Application.log"; echo "Application.log does not hold the start's word"; exit 1; }
    else
      wait_app "pay: told again (the stop told it): sale 1, paid \$0.25 of its \$0.75 when the lane stopped, owes its shopper the \$0.25"
      ! app_has "sale 1 was cut off by the lane's stop" || { show_output; echo "the start told the stop's owed again as new"; exit 1; }
    fi
    # One line of the day tells the shopper's $0.25 owed for the attendant to pay back, and the
    # day's summary owes it once.
    [ "$(grep -c "the attendant pays it back" "$tree/Application.log")" -eq 1 ] ||
      { cat "$tree/Application.log"; echo "the day tells the owed amount more than once"; exit 1; }
    kill -TERM "$pid"
    wait "$pid" 2>/dev/null || true
    pid=
    grep -q "day: 2 starts so far: taken \$0.25, sold \$0.00, change paid \$0.00, owed \$0.25, in doubt \$0.00, to count \$0.00$" "$tree/Application.log" ||
      { cat "$tree/Application.log"; echo "the day does not owe the \$0.25 once"; exit 1; }
    keep_run
    next_run
    ;;
  *) echo "no case $case_name"; exit 2 ;;
esac
end_board_feed
stop_lane_and_board
keep_run
cat "$tree/board.txt"
pay_lines
python3 "$money" --books "$tree/Config/Lane/PersistedCashData.xml" "${runs[@]}" "$tree/board.txt" ||
  exit 1
case "$case_name" in
  # Every coin and note on the acceptors' ledger was counted once (Money.py above).
  tender-*|escrow-*|silent-stop|silent-coin|silent-coin-held|silent-coin-asked|coin-save|mark-cut) echo "the acceptors' ledger told once over $run runs"; exit 0 ;;
  # And the day's summary takes what the ledger holds.
  records-late) python3 "$money" --day "$tree/Application.log" "$tree/board.txt" || exit 1
    echo "the acceptors' ledger told once over $run runs, and taken so in the day"; exit 0 ;;
esac
# Each payout told once: one report for each run that asked one.
asked=$(cat "${runs[@]}" | grep -cE "$ask_pattern" || true)
told=$(cat "${runs[@]}" | grep -cE "$report_pattern" || true)
again=$(cat "${runs[@]}" | grep -cE "$repeat_pattern" || true)
# None told twice as new, each told: as new, or as a repeat where the stop came before its line.
[ "$told" -le "$asked" ] && [ "$asked" -le $((told + again)) ] ||
  { echo "$asked payouts asked, $told reports told, $again told again"; exit 1; }
echo "$asked payouts asked and told once as new over $run runs ($again told again as such)"
