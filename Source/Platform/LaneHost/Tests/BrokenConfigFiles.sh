#!/usr/bin/env bash
# One broken configuration file of the sample lane tree, named by the third argument; the
# lane still comes up, but lanehost's status says that the start-up logged errors and names
# the file (with the parser's line and column where it has them), never says "framework
# running", and the run ends with exit 1 and a last line that says why:
#   comm    a cut CommConfig.xml: the comm threads do not start, so the status names them
#           and shows no host link port
#   device  no DeviceConfig.xml: the device threads do not start
#   table   a cut SampleLane.xml: the state table does not load, so the lane ends by itself
#           and lanehost exits 1
#   load    a cut LoadConfig.xml: the framework does not start, and lanehost's last line
#           names the file with the parser's line and column
#   libraries  no build library folder on the library path: the threads of libwendral and
#           libquessa cannot be made, and the status names each one
set -euo pipefail
lanehost=$1
src=$2
case_name=$3
# Off the library path the test library is not found either: the lane's own object manager.
[ "$case_name" != libraries ] || object_manager=lane
. "$(dirname "$0")/LaneTree.sh"

lane=$tree/Config/Lane
case $case_name in
  comm)
    head -c 600 "$src/Config/Lane/CommConfig.xml" > "$lane/CommConfig.xml"
    start_lanehost --db-options
    wait_block
    ! grep -q "framework running\|^  host link:" "$tree/out.txt" || { show_output; echo "a link is shown running"; exit 1; }
    expect "but the lane does not run as it should: links do not listen"
    for link in HostLink BridgeLink DeviceManagerLink; do
      expect "$link did not start (see its errors)"
    done
    expect "errors:    the start-up logged 3 errors; they are:"
    expect "HostLink: Error initializing configuration for 'HostLink'"
    expect "$lane/CommConfig.xml(line 14:34): unexpected end of input"
    expect "all of them: the Errors_ files in $tree/Capture"
    ;;
  device)
    rm "$lane/DeviceConfig.xml"
    start_lanehost --db-options
    wait_block
    expect "but the lane does not run as it should: its start-up logged errors"
    expect "errors:    the start-up logged"
    expect "Error initializing device configuration: InitializeConfig( 'DeviceConfig' ) failed"
    expect "unable to open primary document entity '$lane/DeviceConfig.xml'"
    ;;
  load)
    head -c 2000 "$src/Config/Lane/LoadConfig.xml" > "$lane/LoadConfig.xml"
    start_lanehost --db-options
    wait_ended 300
    [ "$code" -eq 1 ] || { show_output; echo "lanehost ended with $code, not 1"; exit 1; }
    show_output
    tail -n 1 "$tree/out.txt" | grep -qE "^lanehost: the framework did not start: the load configuration \"LoadConfig\" cannot be read: .*$lane/LoadConfig.xml\(line [0-9]+:[0-9]+\)" ||
      { echo "the last line does not name the file and line"; exit 1; }
    exit 0
    ;;
  libraries)
    unset LD_LIBRARY_PATH
    start_lanehost --db-options
    wait_block
    expect "but the lane does not run as it should: its start-up logged errors"
    expect "errors:    the start-up logged"
    expect "ObjectManager: Child thread SecurityModule not started: its creator CreateNewSecurityModuleThread could not be loaded from wendral.dll"
    ;;
  table)
    head -c 3000 "$src/Config/Lane/SampleLane.xml" > "$lane/SampleLane.xml"
    start_lanehost --db-options
    wait_block
    # The client loads its table once it runs: its errors are in the running block or
    # follow it.
    wait_for_line "State table 'SampleLane' does not load:"
    grep -qE "$lane/SampleLane.xml\(line [0-9]+:[0-9]+\)" "$tree/out.txt" || { show_output; echo "no line and column"; exit 1; }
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
! grep -q "framework running" "$tree/out.txt" || { echo "the block says running over errors"; exit 1; }
kill -TERM "$pid"
wait_ended 250
[ "$code" -eq 1 ] || { show_output; echo "lanehost ended with $code, not 1"; exit 1; }
tail -n 1 "$tree/out.txt" | grep -q "^lanehost: stopped (exit code 1): the lane never ran as it should: " ||
  { tail -n 3 "$tree/out.txt"; echo "the last line does not say why the run failed"; exit 1; }
if [ "$case_name" = comm ]; then
  # The capture errors took an extract, named after the lane and terminal numbers.
  ls "$tree/Extract" | grep -q "_L01_T01_Extract_CaptureError" || { ls -l "$tree/Extract"; echo "no extract of lane 01"; exit 1; }
fi
