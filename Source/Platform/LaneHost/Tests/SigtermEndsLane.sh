#!/usr/bin/env bash
# lanehost on a copy of the sample lane tree: it starts, and SIGTERM ends the framework in
# order (exit 0) within the object manager's delay plus a few seconds. The object manager
# is the test library's, with a delay of 0.1 s instead of the lane's 10 s.
# Arguments: the lanehost program and the source folder.
set -euo pipefail
lanehost=$1
src=$2
. "$(dirname "$0")/LaneTree.sh"
start_lanehost
wait_running
kill -TERM "$pid"
wait_ended 150
echo "lanehost ended with $code after $elapsed s"
[ "$code" -eq 0 ]
log=$(cat "$tree/Capture/AppShutdown.log")
for line in "Shutdown Framework started ..." "Stopping root thread: ObjectManager " "Shutdown framework complete."; do
  grep -qF "$line" <<<"$log" || { echo "missing in the shut-down log: $line"; echo "$log"; exit 1; }
done
grep -q "StopFramework() done." "$tree/Capture/Console.log"
grep -q "lanehost: stopped (exit code 0)" "$tree/out.txt"
# The terminal says what the stop waits for while it waits.
grep -q "^  Stopping thread: ObjectManager$" "$tree/out.txt" || { cat "$tree/out.txt"; echo "no stop progress"; exit 1; }
