#!/usr/bin/env bash
# The ports a test's tree took (LaneTree.sh) are marked while it runs and free again once it
# exits, passed or failed: the copies of the tests beside it may pick them, and the marks'
# folder holds only those of tests that run or were killed.
set -euo pipefail
lanehost=$1
src=$2
marks=${TMPDIR:-/tmp}/lanehost-test-ports
for outcome in passes fails; do
  told=$(mktemp)
  set +e
  (
    set -e
    . "$(dirname "$0")/LaneTree.sh"
    echo "$tree" > "$told"
    for held in "$port" "$bridge_port" "$manager_port"; do
      [ "$(readlink "$marks/$held")" = "$tree" ] || { echo "port $held is not marked as the test's"; exit 2; }
    done
    [ "$outcome" = passes ]
  )
  code=$?
  set -e
  gone=$(cat "$told")
  rm -f "$told"
  [ "$code" -ne 2 ] || exit 1
  [ -n "$gone" ] && [ ! -e "$gone" ] || { echo "the tree of a test that $outcome is still there: $gone"; exit 1; }
  # The copies beside it take and end their marks meanwhile: find may miss one it listed.
  left=$(find "$marks" -maxdepth 1 -lname "$gone" 2>/dev/null || true)
  [ -z "$left" ] || { echo "a test that $outcome left the marks of its ports:"; echo "$left"; exit 1; }
  echo "a test that $outcome: its 3 ports marked while it ran, none left"
done
