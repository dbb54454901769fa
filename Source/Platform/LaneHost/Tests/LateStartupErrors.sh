#!/usr/bin/env bash
# Errors logged in the seconds after the status block are told as they come: the first
# five with their texts, every one after them counted, none announced without being shown.
# The tree's table logs each refused command as an error, and seven of them follow the
# block.
set -euo pipefail
lanehost=$1
src=$2
. "$(dirname "$0")/LaneTree.sh"

table=$tree/Config/Lane/SampleLane.xml
python3 - "$table" <<'PY'
import sys
p = sys.argv[1]
s = open(p).read()
old = ('<Value>Refused command: the lane knows only Open, Pause and Close</Value></Data>'
       '<Data Name="MsgType"><Value>CAPTURE_NORMAL</Value>')
if old not in s:
    sys.exit("no refused-command line in " + p)
s = s.replace(old, old.replace("CAPTURE_NORMAL", "CAPTURE_ERROR"))
open(p, "w").write(s)
PY

# The test makes its errors itself, after the block, and a loaded machine may hold its
# requests up past the five seconds in which lanehost tells errors as they come: the window
# lasts the whole test here.
export LANEHOST_LATE_ERRORS_MS=$(( ${LANEHOST_TEST_TIMEOUT_S:-90} * 1000 ))
start_lanehost --db-options
wait_running
python3 - "$port" <<'PY'
import sys
from HostLink import connect, talk
link = connect(int(sys.argv[1]))
for _ in range(7):
    talk(link, b"<Hello/>")
PY
wait_ended_or_told() {
  local give_up
  deadline_in give_up 300
  while still_before "$give_up"; do
    # All seven told, each heading with its lines: errors that come together are told under one
    # heading, so the headings' counts are added up rather than one form of heading awaited.
    [ "$(sed -n 's/^lanehost: the running lane logged \([0-9]*\) more error.*/\1/p' "$tree/out.txt" |
         awk '{ n += $1 } END { print n + 0 }')" -ge 7 ] &&
      [ "$(grep -c "^lanehost: the running lane logged" "$tree/out.txt")" -eq "$(grep -c "^  all of them:" "$tree/out.txt")" ] &&
      return 0
    sleep 0.1
  done
  show_output; echo "the late errors were not told: 7 errors after the block, each heading with its lines"; exit 1
}
wait_ended_or_told
show_output
# The texts shown are the first five; a heading is never left without its lines.
[ "$(grep -c "Refused command: the lane knows only Open, Pause and Close" "$tree/out.txt")" -eq 5 ] ||
  { echo "not five texts shown"; exit 1; }
! grep -q "and more;" "$tree/out.txt" || { echo "an announcement without its errors"; exit 1; }
python3 - "$tree/out.txt" <<'PY'
import re, sys
lines = open(sys.argv[1]).read().splitlines()
told = 0
for i, line in enumerate(lines):
    m = re.match(r"lanehost: the running lane logged (\d+) more errors?(.*)", line)
    if not m:
        continue
    n = int(m.group(1))
    told += n
    shown = 0
    for follower in lines[i + 1:]:
        if not follower.startswith("  ") or follower.startswith("  all of them:"):
            break
        shown += 1
    if "only the first 5 are shown here" in m.group(2):
        if shown != 0:
            sys.exit("lines under a heading that shows none: " + line)
    elif "the first" in m.group(2):
        wanted = int(re.search(r"the first (\d+) of them", m.group(2)).group(1))
        if shown != wanted:
            sys.exit("%d lines under: %s" % (shown, line))
    elif shown != n:
        sys.exit("%d lines under: %s" % (shown, line))
if told != 7:
    sys.exit("%d late errors told, not 7" % told)
PY
stop_lanehost
