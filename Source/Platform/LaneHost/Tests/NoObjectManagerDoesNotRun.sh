#!/usr/bin/env bash
# A load tree whose object manager cannot be made: lanehost does not run a framework that
# nothing could shut down in order, and says what is missing.
set -euo pipefail
lanehost=$1
src=$2
# The lane's own object manager, whose creator is then misnamed.
object_manager=lane
. "$(dirname "$0")/LaneTree.sh"
sed -i 's/CreateNewObjectManagerThread/CreateNewObjectManagerThreadMisnamed/' "$tree/Config/Lane/LoadConfig.xml"
start_lanehost
wait_ended 300
cat "$tree/out.txt"
[ "$code" -ne 0 ] || { echo "lanehost exited 0"; exit 1; }
grep -q 'no root thread "ObjectManager"' "$tree/out.txt"
! grep -q "framework running" "$tree/out.txt"
