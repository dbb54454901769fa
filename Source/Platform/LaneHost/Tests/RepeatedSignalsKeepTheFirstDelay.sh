#!/usr/bin/env bash
# SIGTERM, SIGTERM again 1.5 s later and SIGINT 1.5 s after that: a lane that is not done
# with the preparation (a thread that waits on a shut-down response for good) begins to stop
# the object manager's delay after the first signal, not after the last, and then ends in
# order, its stop's record naming what it was not done with. The object manager is the test
# library's, with a delay of 4 s instead of the lane's 10 s.
set -euo pipefail
lanehost=$1
src=$2
object_manager=CreateNewFourSecondObjectManagerThread
. "$(dirname "$0")/LaneTree.sh"
add_holding_thread
start_lanehost
wait_running
first=$(now_ms)
kill -TERM "$pid"
sleep 1.5
kill -TERM "$pid"
sleep 1.5
kill -INT "$pid"
last=$(now_ms)
# The stop writes its first shut-down log line when the delay has run out.
log="$tree/Capture/AppShutdown.log"
deadline_in give_up 200
while still_before "$give_up"; do
  grep -qF "Shutdown Framework started" "$log" 2>/dev/null && break
  sleep 0.1
done
began=$(now_ms)
grep -qF "Shutdown Framework started" "$log" || { cat "$tree/out.txt"; echo "the lane did not begin to stop"; exit 1; }
wait_ended 200
echo "lanehost began to stop $(( began - first )) ms after the first signal and ended with $code"
[ "$code" -eq 0 ]
# The first delay runs out 1 s after the last signal; a restarted one would run 4 s after it.
[ $(( began - last )) -lt 2500 ] || { echo "the delay was restarted"; exit 1; }
# Not cut short either: the holding thread kept the lane from being done.
[ $(( began - first )) -ge 3900 ] || { echo "the delay ended early, $(( began - first )) ms after the first signal"; exit 1; }
grep -E "The object manager's delay of 4000 ms ran out before the lane was done: .*Holder \(waits on a shut-down response\)" "$log" > /dev/null ||
  { cat "$log"; echo "the stop's record does not say why its wait ended"; exit 1; }
