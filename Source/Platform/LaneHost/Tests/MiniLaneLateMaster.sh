#!/usr/bin/env bash
# A lane whose cash port master starts its device only after the item handler has opened the
# lane, as a loaded machine may start them: both use the board's port 6 (the master for its
# reset, the item handler for its scale and security messages). The master's device is held
# (LateDeviceThread.cpp, library $5) until the lane has opened and takes items, then let go.
# The item handler goes on hearing its port: an item scanned and bagged once the master has
# started is validated at its 320 g.
set -euo pipefail
lanehost=$1
src=$2
laneboard=$3
simulator=$4
late_library=$5
. "$(dirname "$0")/LaneTree.sh"
. "$(dirname "$0")/BoardTree.sh"

cp "$(dirname "$0")/PayoutItems.txt" "$tree/Items.txt"
replace_thread_creator CashPortMaster wendral.dll CreateNewDeviceThread "$late_library" CreateNewLateDeviceThread
export LANE_LATE_DEVICE_SWITCH=$tree/master-held
: > "$LANE_LATE_DEVICE_SWITCH"

start_board_fed
feed_board <<< wait-open
start_lane_on_board --application "$tree/Items.txt"
wait_running

# The lane opened, through its start-up and taking items, before the master's device starts.
wait_lane_takes_items
rm -f "$LANE_LATE_DEVICE_SWITCH"
wait_until "the cash port master did not start" grep -q "UserMasterPortDevice/UserMasterPortDevice" "$tree/out.txt"
printf '%s\n' wait-scanner-on "label 08A036000291452" "weight 320 stable" | feed_board
wait_app "cmd=ITEM_VALID_MSG ValidationStatus=VALIDATED MeasuredWeight=320"
end_board_feed
stop_lane_and_board
