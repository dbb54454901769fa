#!/usr/bin/env bash
# Every state a power cut may leave of the lane's own files and the application stand-in's:
# the cash data, its copy and their temporary files (Config/Lane), the sale journal
# (SaleJournal.txt, the day's record of each step) and the day's file an older stand-in kept
# beside it (Application.money, written by none now), and their folders. A run on
# the board program (its cash module keeping its memory, as ./run.sh starts it) is recorded
# operation by operation (lanehost_file_op_recorder preloaded beside the board's simulator):
# a sale paid with a $10 note and its change paid out; a sale whose quarter is taken when the
# cash module falls silent and lanehost is killed (a tender cut by a kill); the next start's
# disable going into the silence and a quarter taken once the module answers, booked for no
# sale and paid back; a sale whose change the module falls silent in, after two notes,
# answering 3 s later; and an orderly stop. The run is then made again and stops where its
# n-th operation would be carried out (the recorder kills lanehost there), and from the
# operations before it each state the disk may hold is made (crashstates, the states of
# carvell's crash-state test: each file's writes after its last sync as any first part of
# them, the last of them torn in half, the files in any mix, each folder's name changes after
# its last sync as any first part of them; beside those, a write after its file's last sync
# cut at a sector or after a line end, or its extent left as zeros, and each of a folder's
# name changes after its last sync left out alone). The board is stopped as the lane stops, and for each
# state a board on its memory (the module keeps what it held: the board's memory is the
# device's, not the lane's disk) meets the next lane started on that disk; a shopper buys an
# item with three quarters, and the lane is stopped in order. Each state is judged against
# the boards' ledgers (CrashStateJudge.py): nothing paid twice, nothing taken or owed told to
# nobody, no payout or tender told twice as new, each start counted once and the day's
# summary equal to the ledgers. A fault is put in a class: the lane's ("lane"), one of the
# application stand-in's own windows ("application": a record of its journal written before
# the stop and lost, a payout told and its word not in the journal, a start counted twice or
# not at all; with an older day's file written, a step in one file and not the other), or a
# window of the lane's acceptors and books that their own mends close ("note-untold",
# "books-lost", "no-sale-coin"). Every class fails the run.
# LANE_CRASH_STATES_KEEP=<folder> keeps each state at fault there (its files, the runs'
# outputs, the ledgers and the record of operations), else in the tree.
# LANE_CRASH_STATES_POINTS=<first>[-<last>] keeps an "All" shard to the operations in that
# range (one point: "157"), each of them the shard's as above.
#
# Usage: LaneCrashStates.sh <lanehost> <source> <laneboard> <simulator> <recorder>
#        <crashstates> Sample|All <shard> <shards>
# "Sample" tries the shard's points of a table spread over the run, one state each (the
# suite's form); "All" tries every operation of a whole run whose number is the shard's
# modulo the shards, and every state of it (at most 16 a point and 16 more beside them), and only when
# LANE_CRASH_STATES is "all": else it says so and ends with 77 (skipped). Each state at
# fault is printed with its point, what it left out and the judge's words; the shard ends
# with a table of the states it tried by the step and the operation the run stopped at, and
# how many of them were at fault, by class.
set -euo pipefail
lanehost=$1
src=$2
laneboard=$3
simulator=$4
recorder=$5
crashstates=$6
form=$7
shard=$8
shards=$9
if [ "$form" = All ] && [ "${LANE_CRASH_STATES:-}" != all ]; then
  echo "every crash state is tried only with LANE_CRASH_STATES=all"
  exit 77
fi
. "$(dirname "$0")/LaneTree.sh"
. "$(dirname "$0")/BoardTree.sh"
tests=$(cd "$(dirname "$0")" && pwd)
judge="$tests/CrashStateJudge.py"

cp "$tests/PayoutItems.txt" "$tree/Items.txt"
label=036000291452
# The files of the states, by name, and where each lives in the tree.
money_files=(PersistedCashData.xml PersistedCashData.copy.xml SaleJournal.txt Application.money)
money_path() {
  case $1 in
    PersistedCashData*) echo "$tree/Config/Lane/$1" ;;
    *) echo "$tree/$1" ;;
  esac
}
most_states=16
# Every kind of state the shared enumeration makes: a power loss may tear each of these files'
# writes and reorder each of their folders' name changes alike.
state_kinds=halves,cuts,zeros,names-alone
# The test's own files, apart from the lane's: each run starts from the tree as LaneTree.sh
# made it.
work=$tree/crash
mkdir -p "$work"
( cd "$tree" && tar --exclude=./crash -cf "$work/pristine.tar" . )
log=$tree/fileops.log
board_options="--memory $tree/CashModule.memory"

# The tree as it was made, the board and the lane of the run before gone.
reset_tree() {
  find "$tree" -mindepth 1 -maxdepth 1 ! -name crash -exec rm -rf {} +
  tar -xf "$work/pristine.tar" -C "$tree"
}

# The operations recorded so far.
operations() {
  [ -f "$log" ] || { echo 0; return; }
  grep -vc '^X' "$log" || true
}

# The point the run stops at (0: none yet), as the recorder reads it.
crash_at=0
crash_file=$work/crash-at
# Whether the run has come to its point: lanehost ended, and the operations before it are all
# recorded (a kill of the test's own that came just before is the same state).
at_point() {
  [ "$crash_at" -gt 0 ] && [ "$(operations)" -ge $((crash_at - 1)) ]
}

# Whether lanehost runs.
lane_runs() {
  [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null
}

# Waits until "$@" holds (30 s at most, looking every 20 ms): 0 once it does, 1 once lanehost
# has ended without it (it stopped at the point). When the wait runs out the test fails, or,
# with await_runs_out=return (the next lane's, which the judge finds at fault), it returns 2.
await_runs_out=fail
await() {
  local what=$1
  shift
  local give_up
  deadline_in give_up 300
  while still_before "$give_up"; do
    "$@" && return 0
    lane_runs || { "$@" && return 0; return 1; }
    sleep 0.02
  done
  "$@" && return 0
  [ "$await_runs_out" = fail ] || return 2
  show_output; echo "--- board"; cat "$tree/board.txt"; echo "$what"; exit 1
}
await_app() {
  await "the application did not get: $1 (${2:-1})" app_has "$1" "${2:-1}"
}
board_played() {
  grep -q "^laneboard: scenario line [0-9]*: $1\$" "$tree/board.txt"
}
await_board() {
  await "the board did not play: $1" board_played "$1"
}
trace_count() {
  cat "$tree"/Capture/Trace_*.xml 2>/dev/null | grep -cF -- "$1" || true
}
trace_has() {
  [ "$(trace_count "$1")" -gt "$2" ]
}

# What the test feeds each board, a scenario line a line, so that a line the board says it
# could not play can be named.
feed_board() {
  tee -a "$tree/fed.txt" >&3
}
# How many notes the board's output ($1, fed the lines of $2) says the acceptor did not take in
# (a module not listening refuses a note at the bezel: its ledger has it returned, though it
# never held it).
notes_not_taken_in() {
  local line count=0
  for line in $(sed -n 's/^laneboard: scenario line \([0-9]*\): the acceptor did not take it: .*/\1/p' "$1"); do
    ! sed -n "${line}p" "$2" | grep -q '^note ' || count=$((count + 1))
  done
  echo "$count"
}

# The runs of lanehost, each one's output kept.
runs=()
run=0
start_run() {
  run=$((run + 1))
  start_lane_on_board --application "$tree/Items.txt"
  await "lanehost did not run" grep -qF "framework running" "$tree/out.txt"
}
keep_run() {
  cp "$tree/out.txt" "$work/out-$run.txt"
  runs+=("$work/out-$run.txt")
}
# lanehost ended (by the signal $1, or at the point), its output kept.
end_run() {
  [ -z "${1:-}" ] || kill -"$1" "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  pid=
  keep_run
}

# The step of the run the operations from now on belong to: kept for the judge, and where the
# sampled form stops the run, its offset after it.
mark_step() {
  echo "$1 $(operations)" >> "$work/marks"
  if [ -n "${sample_step:-}" ] && [ "$1" = "$sample_step" ]; then
    crash_at=$(( $(operations) + sample_offset ))
    echo "$crash_at" > "$crash_file"
  fi
}

# The item scanned and bagged in a transaction the lane opened: the first of the run (the
# lane ready for it in the transaction it opens once it finds the bagging area clear: a weight
# that comes before is the bagging area's), or one once the bag of the sale before is out.
sell_item() {
  if [ "$1" = first ]; then
    await_app "transaction started" || return 1
    await "the lane was not ready after the transaction's start" app_has_after "transaction started" \
      "cmd=READY_NEXT_ITEM_MSG" || return 1
  else
    await_app "bagging area: take out what lies in it (320 g)" || return 1
    feed_board <<< "weight 0 stable"
    await_app "transaction started" "$1" || return 1
  fi
  printf '%s\n' wait-scanner-on "label 08A$label" "weight 320 stable" | feed_board
  await_app "cmd=ITEM_VALID_MSG ValidationStatus=VALIDATED MeasuredWeight=320" "$2" || return 1
  printf '%s\n' wait-scanner-on "label 08A999999999993" | feed_board
  await_app "pay: tender mode; acceptors enabled" "$2"
}

# The recorded run; 1 when it came to its point before its end.
recorded_run() {
  mark_step start
  start_run || return 1
  # Sale 1: a $10 note, $9.25 of change.
  sell_item first 1 || return 1
  mark_step note
  printf '%s\n' wait-cash-on "note 24" | feed_board
  await_app "pay: paid out \$9.25" || return 1
  # Sale 2: a quarter taken, the module silent, lanehost killed.
  sell_item 1 2 || return 1
  mark_step coin
  printf '%s\n' wait-cash-on "coin 33" | feed_board
  await_app "pay: \$0.25 taken; paid \$0.25 of \$0.75, \$0.50 to pay" || return 1
  feed_board <<< "cash-silent"
  await_board cash-silent || return 1
  mark_step kill
  end_run KILL
  ! at_point || return 1
  # The next start's disable goes into the silence; once the module answers (slowly), a
  # quarter is booked for no sale and paid back.
  local unanswered
  unanswered=$(trace_count "no status from the cash module within")
  mark_step restart
  start_run || return 1
  await "the start's disable was not found unanswered" trace_has "no status from the cash module within" "$unanswered" ||
    return 1
  mark_step no-sale-coin
  printf '%s\n' "cash-delay 1500" cash-answer "coin 33" | feed_board
  await_app "pay: \$0.25 taken after the payment ended; paid back" || return 1
  feed_board <<< "cash-delay 0"
  await_app "pay: paid out \$0.25" || return 1
  await_app "error: pay: sale 2 " || return 1
  feed_board <<< "wait-cash-off"
  await_board wait-cash-off || return 1
  # Sale 4: a $10 note, the module silent after two notes of its change and answering 3 s
  # later.
  sell_item 1 1 || return 1
  mark_step silent-payout
  printf '%s\n' wait-cash-on "cut-note-dispense silent 2" "note 24" wait-cash-silent "pause 3000" cash-answer | feed_board
  await "the silent payout was not told" grep -qE "^application: (error: )?pay: (paid out|the lane paid out \\\$[0-9.]+ of) \\\$9\.25" \
    "$tree/out.txt" || return 1
  # The orderly stop.
  mark_step stop
  kill -TERM "$pid"
  local give_up
  deadline_in give_up 400
  while lane_runs && still_before "$give_up"; do
    sleep 0.02
  done
  lane_runs && { show_output; echo "lanehost did not stop"; exit 1; }
  set +e
  wait "$pid"
  code=$?
  set -e
  pid=
  keep_run
  [ "$code" -eq 0 ] || { at_point && return 1; show_output; echo "lanehost ended with $code"; exit 1; }
  mark_step end
  return 0
}

# The run made from the tree as it was made, stopped at the point $1 (0: none; with
# sample_step set, the point is set once the run comes to that step); 0 when it came to its
# point (or, with none, to its end), 1 when it ended first.
run_to_point() {
  if [ -n "$pid" ]; then kill -KILL "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; pid=; fi
  if [ -n "$board_pid" ]; then kill -KILL "$board_pid" 2>/dev/null || true; wait "$board_pid" 2>/dev/null || true; board_pid=; fi
  exec 3>&- 2>/dev/null || true
  reset_tree
  rm -f "$work"/out-*.txt "$work/marks" "$crash_file"
  runs=()
  run=0
  crash_at=$1
  [ "$crash_at" -eq 0 ] || echo "$crash_at" > "$crash_file"
  "$crashstates" declare "$log" "$tree" Config/Lane/PersistedCashData.xml Config/Lane/PersistedCashData.copy.xml \
    SaleJournal.txt Application.money
  start_board_fed
  feed_board <<< "wait-open"
  local whole=0 plain=$simulator
  export LANEHOST_RECORD_LOG=$log LANEHOST_RECORD_ROOT=$tree LANEHOST_RECORD_CRASH_AT_FILE=$crash_file
  simulator=$simulator:$recorder
  recorded_run && whole=1 || true
  simulator=$plain
  unset LANEHOST_RECORD_LOG LANEHOST_RECORD_ROOT LANEHOST_RECORD_CRASH_AT_FILE
  if [ -n "$pid" ]; then end_run KILL; fi
  end_board_feed
  kill -TERM "$board_pid"
  wait "$board_pid" || true
  board_pid=
  cp "$tree/board.txt" "$work/board-run.txt"
  cp "$tree/fed.txt" "$work/fed-run.txt"
  if [ "$crash_at" -eq 0 ]; then
    [ "$whole" -eq 1 ]
    return
  fi
  [ "$whole" -eq 0 ] && at_point || return 1
  # Where it stopped (the sampled form's point may have been passed as it was set).
  crash_at=$(( $(operations) + 1 ))
}

# The states tried, and by class (the operation the run stopped at, and what the judge found):
# lines "<class>|<judge's classes>".
tally=$work/tally
: > "$tally"
failed=0

# The next lane on the state $1 of the point (the tree as the stop left it, the state's money
# files in place of the lane's), against a board on the memory the module kept: a shopper
# buys an item with three quarters, every payout the lane owes is told, and it stops in order.
# Then the judge.
try_state() {
  local state=$1 point_class=$2
  find "$tree" -mindepth 1 -maxdepth 1 ! -name crash -exec rm -rf {} +
  tar -xf "$work/crashed.tar" -C "$tree"
  local name path
  for name in "${money_files[@]}"; do
    path=$(money_path "$name")
    rm -f "$path" "$path".tmp.*
    [ ! -f "$work/states/$state/$name" ] || cp "$work/states/$state/$name" "$path"
  done
  cp "$work/memory" "$tree/CashModule.memory"
  rm -f "$tree/scenario.fifo" "$tree/fed.txt"
  start_board_fed
  feed_board <<< "wait-open"
  start_lane_on_board --application "$tree/Items.txt"
  # Its status block ends, whatever its first line says (a start-up that logged an error, such
  # as a payout it cannot take up, says the lane does not run as it should); then the next
  # shopper's sale, paid with three quarters: nothing from before is hers. A lane that does
  # not get there is at fault.
  local unserved=
  await_runs_out=return
  if ! await "" grep -qF "  stop:      Ctrl-C" "$tree/out.txt"; then
    unserved="it did not start"
  elif ! sell_item first 1; then
    unserved="it did not sell the next shopper's item"
  elif ! { printf '%s\n' wait-cash-on "coin 33" "coin 33" "coin 33" | feed_board; } ||
    ! await_app "pay: total \$0.75, paid \$0.75, change \$0.00"; then
    unserved="the next shopper's three quarters did not pay her sale"
  fi
  await_runs_out=fail
  # Every payout asked over the runs told (else the stop tells it in doubt, and the judge
  # finds what that leaves).
  local give_up
  deadline_in give_up 300
  while [ -z "$unserved" ] && still_before "$give_up" && ! python3 "$judge" --told "${runs[@]}" "$tree/out.txt"; do
    sleep 0.2
  done
  if lane_runs; then
    kill -TERM "$pid"
    wait_ended 400
  else
    wait "$pid" 2>/dev/null || true
    unserved=${unserved:-it ended}
  fi
  pid=
  cp "$tree/out.txt" "$work/next.txt"
  end_board_feed
  kill -TERM "$board_pid"
  wait "$board_pid" || true
  board_pid=
  cp "$tree/board.txt" "$work/board-next.txt"
  local ledger
  for ledger in "acceptor ledger" "coin dispenser ledger" "note dispenser ledger"; do
    echo "laneboard: $ledger:$(sed -n "s/^laneboard: $ledger\( before the restart\)\?://p" "$work/board-run.txt" \
      "$work/board-next.txt" | tr '\n' ' ')"
  done > "$work/boards.txt"
  echo "laneboard: notes the acceptor did not take in: $(( $(notes_not_taken_in "$work/board-run.txt" "$work/fed-run.txt") +
    $(notes_not_taken_in "$work/board-next.txt" "$tree/fed.txt") ))" >> "$work/boards.txt"
  local verdict status=0
  verdict=$(python3 "$judge" --state "$work/states/$state" --log "$tree/Application.log" --boards "$work/boards.txt" \
    --ops "$log" --step "$point_step" ${unserved:+--unserved "$unserved"} "${runs[@]}" "$work/next.txt") || status=$?
  echo "$point_class|${verdict##*judge: }" >> "$tally"
  if [ "${verdict##*judge: }" != none ]; then
    echo "--- the point $crash_at ($point_class), the state $state of $states_of_point, left out: $(cat "$work/states/$state.left-out")"
    echo "$verdict"
  fi
  # What the runs of a state found at fault told and held, kept for reading: in the folder
  # LANE_CRASH_STATES_KEEP names, else in the tree (kept when the test fails and
  # LANEHOST_KEEP_FAILED_TREE is set).
  if [ "${verdict##*judge: }" != none ]; then
    local kept=${LANE_CRASH_STATES_KEEP:-$work/found}/$form$shard-$crash_at-$state
    mkdir -p "$kept"
    cp -r "$work/states/$state" "$kept/state"
    echo "$verdict" > "$kept/verdict.txt"
    cp "${runs[@]}" "$work/next.txt" "$work/boards.txt" "$work/marks" "$tree/Application.log" "$log" "$kept/"
    [ -z "$unserved" ] || cp -r "$tree/Capture" "$work/board-next.txt" "$kept/"
  fi
  [ "$status" -eq 0 ] || failed=1
}

# The run stopped at the point $1 (0: at the point the sampled form sets), then the next lane on
# each of the states $2 ("all", or one state's number modulo their count). 1 when the run has no
# such point.
try_point() {
  run_to_point "$1" || return 1
  rm -rf "$work/states"
  mkdir -p "$work/states"
  local operations_recorded point_class point_step
  read -r operations_recorded states_of_point point_class <<< \
    "$("$crashstates" states "$log" "$most_states" "$state_kinds" "$work/states" "${money_files[@]}")"
  point_class="after $point_class"
  [ "$operations_recorded" -ge 1 ] || point_class="before the first operation"
  # The step of the run it lies in (the last begun before it).
  point_step=$(awk -v at="$operations_recorded" '$2 <= at { step = $1 } END { print step }' "$work/marks")
  point_class="$point_step: $point_class"
  ( cd "$tree" && tar --exclude=./crash -cf "$work/crashed.tar" . )
  cp "$tree/CashModule.memory" "$work/memory"
  local kept_runs=("${runs[@]}") kept_run=$run state
  if [ "$2" = all ]; then
    for ((state = 0; state < states_of_point; state++)); do
      runs=("${kept_runs[@]}")
      run=$kept_run
      try_state "$state" "$point_class"
    done
  else
    try_state $(($2 % states_of_point)) "$point_class"
  fi
}

# The sampled form's points, "<step>:<offset>:<state>" each: the run stops at the offset-th
# operation after the step began (mark_step), and the state of that number (modulo their
# count) is tried.
sampled_points=(
  "note:4:0" "coin:6:1" "kill:1:0" "restart:12:2"
  "no-sale-coin:3:1" "silent-payout:11:0" "silent-payout:15:1" "stop:1:0"
)

if [ "$form" = All ]; then
  run_to_point 0 || { show_output; echo "the recorded run did not end"; exit 1; }
  total=$(operations)
  echo "the recorded run: $total operations; steps: $(tr '\n' ' ' < "$work/marks")"
  # LANE_CRASH_STATES_POINTS=<first>[-<last>] keeps the shard to those operations (to look
  # again at a point a run found at fault).
  first=1 last=$total
  if [ -n "${LANE_CRASH_STATES_POINTS:-}" ]; then
    first=${LANE_CRASH_STATES_POINTS%-*}
    last=${LANE_CRASH_STATES_POINTS#*-}
  fi
  for ((point = 1 + shard; point <= total; point += shards)); do
    [ "$point" -ge "$first" ] && [ "$point" -le "$last" ] || continue
    try_point "$point" all || echo "the run ended before its operation $point"
  done
else
  for ((n = shard; n < ${#sampled_points[@]}; n += shards)); do
    IFS=: read -r sample_step sample_offset sample_state <<< "${sampled_points[$n]}"
    try_point 0 "$sample_state" || { show_output; echo "the run ended before $sample_offset operations of its step $sample_step"; exit 1; }
    sample_step=
  done
fi
echo "crash states tried by this shard: $(wc -l < "$tally")"
# By the step and the operation the run stopped at: the states, and how many the judge found
# at fault, by the fault's class.
awk -F'|' '{ states[$1]++; if ($2 != "none") { found[$1 "|" $2]++; classes[$2] = 1 } }
  END { for (c in states) { line = sprintf("  %-62s %4d states", c, states[c])
          for (k in classes) if (found[c "|" k]) line = line sprintf(", %d %s", found[c "|" k], k)
          print line } }' "$tally" | sort
exit "$failed"
