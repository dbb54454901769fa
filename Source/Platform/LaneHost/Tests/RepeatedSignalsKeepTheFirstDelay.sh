#!/usr/bin/env bash
# SIGTERM, SIGTERM again 1.5 s later and SIGINT 1.5 s after that: the lane ends the object
# manager's delay after the first signal, not after the last. The object manager is the
# test library's, with a delay of 4 s instead of the lane's 10 s.
set -euo pipefail
lanehost=$1
src=$2
. "$(dirname "$0")/LaneTree.sh"
use_test_object_manager CreateNewFourSecondObjectManagerThread
start_lanehost
wait_running
first=$(now_ms)
kill -TERM "$pid"
sleep 1.5
kill -TERM "$pid"
sleep 1.5
kill -INT "$pid"
last=$(now_ms)
wait_ended 200
echo "lanehost ended with $code, $(( $(now_ms) - first )) ms after the first signal"
[ "$code" -eq 0 ]
# The first delay ends 1 s after the last signal; a restarted one would end 4 s after it.
[ $(( $(now_ms) - last )) -lt 3500 ] || { echo "the delay was restarted"; exit 1; }
