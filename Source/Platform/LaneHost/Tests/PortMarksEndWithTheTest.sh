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
    held=$(find "$marks" -maxdepth 1 -lname "$tree" | wc -l)
    [ "$held" -eq 3 ] || { echo "the test holds $held marks, not its 3 ports'"; exit 2; }
    [ "$outcome" = passes ]
  )
  code=$?
  set -e
  gone=$(cat "$told")
  rm -f "$told"
  [ "$code" -ne 2 ] || exit 1
  [ -n "$gone" ] && [ ! -e "$gone" ] || { echo "the tree of a test that $outcome is still there: $gone"; exit 1; }
  left=$(find "$marks" -maxdepth 1 -lname "$gone")
  [ -z "$left" ] || { echo "a test that $outcome left the marks of its ports:"; echo "$left"; exit 1; }
  echo "a test that $outcome: its 3 ports marked while it ran, none left"
done
