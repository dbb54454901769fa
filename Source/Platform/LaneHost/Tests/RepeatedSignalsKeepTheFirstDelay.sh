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
wait_ended 200
echo "lanehost ended with $code, $(( SECONDS - first )) s after the first signal"
[ "$code" -eq 0 ]
# The first delay ends 4 s after the last signal; a restarted one would end 10 s after it.
[ $(( SECONDS - last )) -lt 9 ] || { echo "the delay was restarted"; exit 1; }
