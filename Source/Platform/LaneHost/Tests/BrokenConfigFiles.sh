#!/usr/bin/env bash
# One broken configuration file of the sample lane tree, named by the third argument; the
# lane still comes up, but lanehost's status says that the start-up logged errors and names
# the file (with the parser's line and column where it has them):
#   comm    a cut CommConfig.xml: the comm threads do not start
#   device  no DeviceConfig.xml: the device threads do not start
#   table   a cut SampleLane.xml: the state table does not load, so the lane ends by itself
#           and lanehost exits 1
set -euo pipefail
lanehost=$1
src=$2
case_name=$3
. "$(dirname "$0")/LaneTree.sh"

expect() {
  grep -qF "$1" "$tree/out.txt" || { show_output; echo "missing: $1"; exit 1; }
}

# Waits up to 30 s for the line; fails if lanehost ends first.
wait_for() {
  for _ in $(seq 1 300); do
    grep -qF "$1" "$tree/out.txt" && return 0
    kill -0 "$pid" 2>/dev/null || { show_output; echo "lanehost ended before it said: $1"; exit 1; }
    sleep 0.1
  done
  show_output; echo "lanehost did not say: $1"; exit 1
}

lane=$tree/Config/Lane
case $case_name in
  comm)
    head -c 600 "$src/Config/Lane/CommConfig.xml" > "$lane/CommConfig.xml"
    start_lanehost --db-options
    wait_running
    expect "errors:    the start-up logged 3 errors; they are:"
    expect "HostLink: Error initializing configuration for 'HostLink'"
    expect "$lane/CommConfig.xml(line 14:34): unexpected end of input"
    expect "all of them: the Errors_ files in $tree/Capture"
    ;;
  device)
    rm "$lane/DeviceConfig.xml"
    start_lanehost --db-options
    wait_running
    expect "errors:    the start-up logged"
    expect "Error initializing device configuration: InitializeConfig( 'DeviceConfig' ) failed"
    expect "unable to open primary document entity '$lane/DeviceConfig.xml'"
    ;;
  table)
    head -c 3000 "$src/Config/Lane/SampleLane.xml" > "$lane/SampleLane.xml"
    start_lanehost --db-options
    wait_running
    # The client loads its table once it runs, after the running block.
    wait_for "lanehost: the start-up logged"
    expect "State table 'SampleLane' does not load:"
    expect "$lane/SampleLane.xml(line 21:"
    wait_ended 600
    [ "$code" -eq 1 ] || { show_output; echo "lanehost ended with $code, not 1"; exit 1; }
    expect "lanehost: the lane asked to end by itself after the errors above"
    expect "lanehost: stopped (exit code 1): the lane ended by itself after"
    show_output
    exit 0
    ;;
  *)
    echo "unknown case $case_name"; exit 2 ;;
esac
show_output
kill -TERM "$pid"
wait_ended 250
[ "$code" -eq 0 ] || { show_output; echo "lanehost ended with $code"; exit 1; }
if [ "$case_name" = comm ]; then
  # The capture errors took an extract, named after the lane and terminal numbers.
  ls "$tree/Extract" | grep -q "_L01_T01_Extract_CaptureError" || { ls -l "$tree/Extract"; echo "no extract of lane 01"; exit 1; }
fi
