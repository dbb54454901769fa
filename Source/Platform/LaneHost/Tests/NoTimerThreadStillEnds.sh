#!/usr/bin/env bash
# A load tree without the timer thread: the shut-down delay cannot be set, so SIGTERM ends
# the lane without it instead of never.
set -euo pipefail
lanehost=$1
src=$2
. "$(dirname "$0")/LaneTree.sh"
python3 - "$tree/Config/Lane/LoadConfig.xml" <<'PY'
import re, sys
p = sys.argv[1]
s = open(p).read()
s = re.sub(r'\s*<ThreadChildList UniqueName="ObjectManager">.*?</ThreadChildList>', '', s, flags=re.S)
open(p, 'w').write(s)
PY
! grep -q "CreateNewTimerThread" "$tree/Config/Lane/LoadConfig.xml"
start_lanehost
wait_running
kill -TERM "$pid"
wait_ended 100
echo "lanehost ended with $code after $elapsed s"
[ "$code" -eq 0 ]
grep -q "StopFramework() done." "$tree/Capture/Console.log"
grep -q "lanehost: stopped (exit code 0)" "$tree/out.txt"
