# Shared by the tests of ./run.sh (sourced; the test's arguments are the build folder and the
# source folder): the lane tree on ports free now (LaneTree.sh), and on it a copy of the source
# tree's top with run.sh, its configuration and the built programs; installing and building are
# stand-ins. The run folder is as a first run leaves it, with the tree's ports.
build=$1
src=$2
lanehost=$build/bin/lanehost
. "$(dirname "${BASH_SOURCE[0]}")/LaneTree.sh"
top=$tree/top
mkdir -p "$top"
cp "$src/run.sh" "$top/run.sh"
cp -r "$src/Config" "$src/Shared" "$top/"
mkdir -p "$top/scripts" "$top/Source/Platform/TakeExtract" "$top/stubs" "$top/build"
cp "$src/scripts/lane-db.sh" "$top/scripts/"
cp "$src/Source/Platform/TakeExtract/TakeExtract.sh" "$top/Source/Platform/TakeExtract/"
for stub in scripts/setup.sh stubs/cmake; do
  printf '#!/bin/sh\nexit 0\n' > "$top/$stub"
  chmod +x "$top/$stub"
done
ln -s "$build/bin" "$top/build/bin"
ln -s "$build/lib" "$top/build/lib"
run=$top/build/run
mkdir -p "$run"
cp -r "$tree/Config" "$tree/Shared" "$run/"
touch "$run/.shipped-config"
# The board's scenario: one step an argument.
scenario() {
  printf '%s\n' "$@" > "$run/Config/Demo/Scenario.txt"
}

run_pid=
# A run still going at the test's exit is stopped as a user stops it (run.sh passes the
# signal on and stops its board), then whatever is left is killed.
stop_run() {
  [ -n "$run_pid" ] && kill -0 "$run_pid" 2>/dev/null || return 0
  kill -TERM "$run_pid" 2>/dev/null || true
  for _ in $(seq 1 300); do
    kill -0 "$run_pid" 2>/dev/null || return 0
    sleep 0.1
  done
  local held
  held=$(sed -n 's/^lanehost process \([0-9]*\)$/\1/p' "$run/lane.lock" 2>/dev/null || true)
  [ -z "$held" ] || kill -KILL "$held" 2>/dev/null || true
}
trap 'status=$?; stop_run; kill_running_jobs; end_tree "$status"' EXIT
# ./run.sh with its arguments, what it prints in out.txt.
start_run() {
  : > "$tree/out.txt"
  PATH=$top/stubs:$PATH setsid "$top/run.sh" "$@" > "$tree/out.txt" 2>&1 &
  run_pid=$!
}
# Waits up to 60 s for run.sh to print a line with $1 in it; fails if it does not.
wait_for() {
  local i
  for i in $(seq 1 600); do
    grep -qF -- "$1" "$tree/out.txt" && return 0
    kill -0 "$run_pid" 2>/dev/null || break
    sleep 0.1
  done
  grep -qF -- "$1" "$tree/out.txt" && return 0
  cat "$tree/out.txt"; echo "--- board"; cat "$run/Capture/Board.log" 2>/dev/null; echo "run.sh did not say: $1"; exit 1
}
wait_run_ended() {
  local i
  for i in $(seq 1 600); do
    kill -0 "$run_pid" 2>/dev/null || { wait "$run_pid" 2>/dev/null || true; return 0; }
    sleep 0.1
  done
  cat "$tree/out.txt"; echo "run.sh did not end"; exit 1
}
lanehost_pid() {
  sed -n 's/^lanehost process \([0-9]*\)$/\1/p' "$run/lane.lock"
}
# The demo sale's scenario: the item scanned and bagged, the pay label, then the steps given
# once the lane takes cash. The pause lets the lane take the item (its scanner off for it)
# before the scanner is awaited on again for the pay label, as in the demo scenario.
demo_sale() {
  scenario wait-open wait-scanner-on "label 08A036000291452" "weight 110 stable" "pause 2000" wait-scanner-on \
    "label 08A999999999993" wait-cash-on "$@"
}
# ./run.sh with its arguments on the demo sale, its $9.00 of change cut after 2 notes by a
# silent module; lanehost killed (SIGKILL) there, and run.sh's end awaited.
kill_run_in_its_payout() {
  demo_sale "cut-note-dispense silent 2" "note 24" wait-cash-silent
  start_run "$@"
  wait_for "application: pay: paying out \$9.00"
  local i
  for i in $(seq 1 300); do
    grep -q "scenario line [0-9]*: wait-cash-silent" "$run/Capture/Board.log" && break
    sleep 0.1
  done
  grep -q "scenario line [0-9]*: wait-cash-silent" "$run/Capture/Board.log" ||
    { cat "$tree/out.txt" "$run/Capture/Board.log"; echo "the cash module did not fall silent"; exit 1; }
  kill -KILL "$(lanehost_pid)"
  wait_run_ended
}
