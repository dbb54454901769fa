#!/usr/bin/env bash
# The sample lane as ./run.sh runs it, on a copy of the tree: lanehost reaches running and
# names its threads; frames on the host link move the table from "Closed" to "Open" and back,
# each answered on the socket; the changes reach the capture files; the database counter of
# openings survives a restart, and each restart keeps every capture file of the run before
# (backed up, the earlier transactions too) and its console log, with the backups of the
# starts before within the bound of the capture configuration; SIGTERM ends each run with
# exit 0. Logs the cold start.
set -euo pipefail
lanehost=$1
src=$2
. "$(dirname "$0")/LaneTree.sh"

# Sends each frame (5-digit length header) and prints each reply's body on a line.
talk() {
  python3 - "$port" "$@" <<'PY'
import sys
from HostLink import connect, talk
link = connect(int(sys.argv[1]))
for body in sys.argv[2:]:
    print(talk(link, body.encode()))
PY
}

run_once() {
  local launched=$(date +%s%N)
  start_lanehost --db-options
  wait_running
  echo "cold start: $(( ($(date +%s%N) - launched) / 1000000 )) ms from exec to the running block;" \
       "lanehost says: $(grep -o 'started in [0-9]* ms' "$tree/out.txt")"
  # The host link listens a moment after "running".
  wait_listening_on "$port"
}

# Two starts' backups kept: the third start drops the first one's.
sed -i 's|<BackupsKept>[0-9]*</BackupsKept>|<BackupsKept>2</BackupsKept>|' "$tree/Config/Lane/CaptureConfig.xml"
grep -q "<BackupsKept>2</BackupsKept>" "$tree/Config/Lane/CaptureConfig.xml"

# The Trace_ and Errors_ files of the run that just stopped, with their checksums.
capture_files() {
  (cd "$tree/Capture" && md5sum Trace_*.xml Errors_*.xml)
}
# Waits up to 10 s until folder $1 of Capture holds exactly the files of the list $2,
# unchanged: the capture thread backs the last run up as it starts, which on a loaded machine
# may come after the running block and the host link. Fails if it does not.
expect_backup() {
  local kept give_up
  deadline_in give_up 100
  while :; do
    kept=$(cd "$tree/Capture/$1" 2>/dev/null && md5sum Trace_*.xml Errors_*.xml 2>/dev/null || true)
    [ "$kept" != "$2" ] || return 0
    still_before "$give_up" || break
    sleep 0.1
  done
  echo "--- in $1:"; echo "$kept"; echo "--- wanted:"; echo "$2"; echo "$1 does not hold the run's capture files"; exit 1
}

run_once
# A first start has no run before it: it makes no backup, which would take a kept place.
[ ! -e "$tree/Capture/BackupConfig" ] || { ls -l "$tree/Capture"; echo "the first start made a backup of nothing"; exit 1; }
threads=$(grep "^  threads:" "$tree/out.txt")
for name in ObjectManager Capture SystemsManagement Database LaneClient HostLink TimerThread; do
  grep -qw "$name" <<<"$threads" || { show_output; echo "thread $name not listed"; exit 1; }
done
grep -q "^  host link: 127.0.0.1 port $port" "$tree/out.txt" || { show_output; echo "port not shown"; exit 1; }
# The shipped tree starts without errors.
! grep -q "errors:" "$tree/out.txt" || { show_output; echo "the sample lane's start-up logged errors"; exit 1; }
# Two openings: two capture transactions, the first one no longer in use at the end.
replies=$(talk '<Open/>' '<Close/>' '<Open/>' '<Close/>')
echo "$replies"
expected='<LaneReply><State>Open</State><Opened>1</Opened></LaneReply>
<LaneReply><State>Closed</State><Opened>1</Opened></LaneReply>
<LaneReply><State>Open</State><Opened>2</Opened></LaneReply>
<LaneReply><State>Closed</State><Opened>2</Opened></LaneReply>'
[ "$replies" = "$expected" ] || { show_output; echo "unexpected replies"; exit 1; }
stop_lanehost
first_run=$(capture_files)
echo "$first_run"
grep -q "Trace_00_00.xml" <<<"$first_run" && grep -q "Trace_01_00.xml" <<<"$first_run" ||
  { echo "not two transactions"; exit 1; }
for change in "Lane Closed -&gt; Open" "Lane Open -&gt; Closed"; do
  grep -qF "$change" "$tree"/Capture/Trace_*.xml || { echo "not in the capture files: $change"; exit 1; }
done
# The opening started a transaction: the capture files rolled from "-Initializing".
ls "$tree"/Capture/Trace_*.xml | grep -qv -- "-Initializing" ||
  { ls "$tree/Capture"; echo "the capture files did not roll at the opening"; exit 1; }
# The sound capture is readable by all, as every other capture file.
[ ! -f "$tree/Capture/LaneSound.raw" ] || [ "$(stat -c %a "$tree/Capture/LaneSound.raw")" = 644 ] ||
  { ls -l "$tree/Capture"; echo "LaneSound.raw is not 0644"; exit 1; }
# The mini lane has no note dispenser, and nothing is wrong with that: no critical error, no
# extract.
! grep -q "Device Object Not Loaded" "$tree"/Capture/Errors_*.xml || { echo "a critical error at start-up"; exit 1; }
[ -z "$(ls -A "$tree/Extract" 2>/dev/null)" ] || { ls -l "$tree/Extract"; echo "an extract was taken"; exit 1; }
# Nothing of the framework's own output reached the terminal.
! grep -q "Capture Thread not running" "$tree/out.txt"

run_once
# The second start backed up every capture file of the first run before it removed them,
# and kept its console log.
expect_backup BackupConfig "$first_run"
grep -q "lanehost\|Capture\|Thread" "$tree/Capture/Console.previous.log" ||
  { ls -l "$tree/Capture"; echo "the first run's console log is not kept"; exit 1; }
replies=$(talk '<Open/>')
echo "$replies"
[ "$replies" = '<LaneReply><State>Open</State><Opened>3</Opened></LaneReply>' ] ||
  { show_output; echo "the counter did not survive the restart"; exit 1; }
stop_lanehost
second_run=$(capture_files)

# The third start: the second run's files in the backup, the first run's one start older,
# and nothing older than the two starts kept.
run_once
expect_backup BackupConfig "$second_run"
expect_backup BackupConfig.1 "$first_run"
[ ! -e "$tree/Capture/BackupConfig.2" ] || { ls -l "$tree/Capture"; echo "more than two starts' backups kept"; exit 1; }
stop_lanehost
