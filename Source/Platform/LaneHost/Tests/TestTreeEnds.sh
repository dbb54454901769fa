#!/usr/bin/env bash
# What a test's tree (LaneTree.sh) leaves once the test exits, passed or failed:
# - the ports it took are marked while it runs and free again after it, so that the copies of
#   the tests beside it may pick them, and the marks' folder holds only those of tests that
#   run or were killed;
# - what it started and still runs is killed, and nothing else: a program of its own that
#   ended left its id free, and the program that has that id now (here one of this script's)
#   is not signalled.
set -euo pipefail
lanehost=$1
src=$2
marks=${TMPDIR:-/tmp}/lanehost-test-ports
# The sleeps below hold no output of the test's (CTest waits for its output to close), and a
# failure kills the one still running: a failed test ends at once, not at its time-out.
other=
trap '[ -z "$other" ] || kill "$other" 2>/dev/null || true' EXIT
for outcome in passes fails; do
  told=$(mktemp)
  # Another program, given the id of the test's program that ended.
  sleep 300 > /dev/null 2>&1 &
  other=$!
  set +e
  (
    set -e
    . "$(dirname "$0")/LaneTree.sh"
    for held in "$port" "$bridge_port" "$manager_port"; do
      [ "$(readlink "$marks/$held")" = "$tree" ] || { echo "port $held is not marked as the test's"; exit 2; }
    done
    pid=$other
    sleep 300 > /dev/null 2>&1 &
    echo "$tree $!" > "$told"
    [ "$outcome" = passes ]
  )
  code=$?
  set -e
  read -r gone running < "$told"
  rm -f "$told"
  [ "$code" -ne 2 ] || exit 1
  [ -n "$gone" ] && [ ! -e "$gone" ] || { echo "the tree of a test that $outcome is still there: $gone"; exit 1; }
  # The copies beside it take and end their marks meanwhile: find may miss one it listed.
  left=$(find "$marks" -maxdepth 1 -lname "$gone" 2>/dev/null || true)
  [ -z "$left" ] || { echo "a test that $outcome left the marks of its ports:"; echo "$left"; exit 1; }
  kill -0 "$other" 2>/dev/null || { echo "a test that $outcome killed a program not its own"; exit 1; }
  kill "$other"
  wait "$other" 2>/dev/null || true
  other=
  # Killed: gone, or a zombie its new parent has not reaped yet.
  if [ "$( { tr '\0' ' ' < "/proc/$running/cmdline"; } 2>/dev/null)" = "sleep 300 " ] &&
     ! grep -q '^[0-9]* ([^)]*) Z' "/proc/$running/stat" 2>/dev/null; then
    kill "$running"
    echo "a test that $outcome left a program of its own running"; exit 1
  fi
  echo "a test that $outcome: its 3 ports marked while it ran and none left, its own program killed, the other not"
done
