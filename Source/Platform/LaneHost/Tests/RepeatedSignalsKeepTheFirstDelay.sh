#!/usr/bin/env bash
# SIGTERM, SIGTERM again 3 s later and SIGINT 3 s after that: the lane ends the object
# manager's 10-s delay after the first signal, not after the last.
set -euo pipefail
lanehost=$1
src=$2
. "$(dirname "$0")/LaneTree.sh"
start_lanehost
wait_running
first=$SECONDS
kill -TERM "$pid"
sleep 3
kill -TERM "$pid"
sleep 3
kill -INT "$pid"
last=$SECONDS
# lanehost says when the delay is over and the threads stop (stopping them takes its own
# few seconds, which do not count).
for _ in $(seq 1 200); do
  grep -q "lanehost: stopping the threads" "$tree/out.txt" && break
  sleep 0.1
done
delay_end=$SECONDS
wait_ended 200
echo "lanehost ended with $code; the delay ended $(( delay_end - first )) s after the first signal"
[ "$code" -eq 0 ]
# The first delay ends 4 s after the last signal; a restarted one would end 10 s after it.
[ $(( delay_end - last )) -lt 8 ] || { show_output; echo "the delay was restarted"; exit 1; }
