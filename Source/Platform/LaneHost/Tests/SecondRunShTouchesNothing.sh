#!/usr/bin/env bash
# ./run.sh started while a lane runs in its tree's build/run: it says that a lane runs there,
# with the process ids the running one wrote, exits non-zero and touches none of the running
# lane's files. The tree is a copy with run.sh, its configuration and stand-ins for what a
# start installs and builds; the running lane holds build/run/lane.lock as run.sh does.
set -euo pipefail
src=$2
tree=$(mktemp -d)
holder_pid=
# What still runs of what the test started, by the shell's list of its jobs: the id of one
# that ended may be another program's by now.
trap 'for p in $(jobs -pr); do kill -KILL "$p" 2>/dev/null || true; done; rm -rf "$tree"' EXIT

cp "$src/run.sh" "$tree/run.sh"
cp -r "$src/Config" "$src/Shared" "$tree/"
mkdir -p "$tree/scripts" "$tree/Source/Platform/TakeExtract" "$tree/stubs"
cp "$src/Source/Platform/TakeExtract/TakeExtract.sh" "$tree/Source/Platform/TakeExtract/"
# Installing, building and the lane database are not what is tried here.
for stub in scripts/setup.sh scripts/lane-db.sh stubs/cmake; do
  printf '#!/bin/sh\nexit 0\n' > "$tree/$stub"
  chmod +x "$tree/$stub"
done

# The running lane's folder: its configuration, its board socket and logs, a live trace.
run=$tree/build/run
mkdir -p "$run/Bin" "$run/Capture" "$run/Extract"
cp -r "$tree/Config" "$tree/Shared" "$run/"
touch "$run/.shipped-config"
python3 -c "import socket, sys; socket.socket(socket.AF_UNIX).bind(sys.argv[1])" "$run/board.sock"
echo "laneboard: serving" > "$run/Capture/Board.log"
echo "the framework's output" > "$run/Capture/Console.log"
echo "<CaptureDoc>" > "$run/Capture/Trace_00_00.xml"
printf 'run.sh process 4242\nlanehost process 4250\n' > "$run/lane.lock"
python3 -c "import fcntl, sys, time; f = open(sys.argv[1], 'a'); fcntl.flock(f, fcntl.LOCK_EX); time.sleep(600)" \
  "$run/lane.lock" > /dev/null 2>&1 &
holder_pid=$!
for _ in $(seq 1 100); do
  ! flock -n "$run/lane.lock" true && break
  sleep 0.05
done
! flock -n "$run/lane.lock" true || { echo "the lock is not held"; exit 1; }

listing() {
  (cd "$run" && find . -printf '%p %i %s %T@\n' | sort)
}
before=$(listing)
set +e
PATH=$tree/stubs:$PATH timeout 60 "$tree/run.sh" > "$tree/out.txt" 2>&1
code=$?
set -e
cat "$tree/out.txt"
after=$(listing)
[ "$before" = "$after" ] || { diff <(echo "$before") <(echo "$after") || true; echo "the running lane's files were touched"; exit 1; }
[ "$code" -ne 0 ] || { echo "the second run.sh exited 0"; exit 1; }
[ "$code" -ne 124 ] || { echo "the second run.sh did not end"; exit 1; }
grep -qF "run.sh: a lane already runs in $run (run.sh process 4242, lanehost process 4250)" "$tree/out.txt" ||
  { echo "the running lane is not named"; exit 1; }

# An argument starts no lane either: --help prints the usage line, any other is refused
# (exit 2); neither touches the lane's files nor waits for the lock.
for arg in --help -h --bogus; do
  set +e
  PATH=$tree/stubs:$PATH timeout 60 "$tree/run.sh" "$arg" > "$tree/out.txt" 2>&1
  code=$?
  set -e
  case $arg in --bogus) want=2 ;; *) want=0 ;; esac
  [ "$code" -eq "$want" ] || { cat "$tree/out.txt"; echo "run.sh $arg exited $code, not $want"; exit 1; }
  grep -q "^usage: ./run.sh" "$tree/out.txt" || { cat "$tree/out.txt"; echo "run.sh $arg printed no usage"; exit 1; }
  ! grep -q "a lane already runs" "$tree/out.txt" || { echo "run.sh $arg went on to the lock"; exit 1; }
done
[ "$before" = "$(listing)" ] || { echo "an argument touched the running lane's files"; exit 1; }
