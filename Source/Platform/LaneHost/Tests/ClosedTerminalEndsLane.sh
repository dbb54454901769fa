#!/usr/bin/env bash
# A closed terminal (SIGHUP) stops the lane as SIGTERM does: the framework stops in order,
# writes its shut-down log and closes its capture files, and lanehost exits with 0. A lane
# killed outright leaves its live capture files unclosed: the next start closes the copies
# it backs up, so that every kept file reads as XML.
set -euo pipefail
lanehost=$1
src=$2
. "$(dirname "$0")/LaneTree.sh"

# Whether every file named reads as an XML document; names the first that does not.
all_xml() {
  python3 - "$@" <<'PY'
import sys, xml.etree.ElementTree as ET
for path in sys.argv[1:]:
    try:
        ET.parse(path)
    except ET.ParseError as e:
        sys.exit("%s: %s" % (path, e))
PY
}

start_lanehost
wait_running
kill -HUP "$pid"
wait_ended 150
[ "$code" -eq 0 ] || { show_output; echo "lanehost ended with $code on SIGHUP"; exit 1; }
grep -qF "Shutdown framework complete." "$tree/Capture/AppShutdown.log"
grep -q "lanehost: stopped (exit code 0)" "$tree/out.txt"
all_xml "$tree"/Capture/Trace_*.xml "$tree"/Capture/Errors_*.xml

# Killed outright: the files it had open are left without their closing lines. The orderly
# run's closed files go first, so that the files looked at are the killed run's own, and the
# kill waits until that run has written a record (under load it may come later than the block).
rm -f "$tree"/Capture/Trace_*.xml "$tree"/Capture/Errors_*.xml
start_lanehost
wait_running
deadline_in give_up 300
while still_before "$give_up"; do
  [ -z "$(find "$tree/Capture" -maxdepth 1 -name 'Trace_*.xml' -size +0 -print -quit)" ] || break
  sleep 0.1
done
kill -KILL "$pid"
wait_ended 50
# Those that hold records (one killed before its first record is empty, and not kept).
open_files=$(cd "$tree/Capture" && find . -maxdepth 1 \( -name 'Trace_*.xml' -o -name 'Errors_*.xml' \) -size +0 -printf '%f\n')
[ -n "$open_files" ] || { ls -l "$tree/Capture"; echo "the killed run wrote no capture file"; exit 1; }
! (cd "$tree/Capture" && all_xml $open_files) 2>/dev/null ||
  { echo "the killed run's capture files read as XML already: nothing shown"; exit 1; }
start_lanehost
wait_running
stop_lanehost
for name in $open_files; do
  [ -f "$tree/Capture/BackupConfig/$name" ] || { ls -R "$tree/Capture"; echo "no backup of $name"; exit 1; }
done
all_xml "$tree"/Capture/BackupConfig/*.xml
grep -q "ended without closing it" "$tree/Capture/BackupConfig/$(head -n 1 <<<"$open_files")"
