#!/usr/bin/env bash
# A port that another program holds for the whole run: the lane never runs as it should, so
# however it is stopped, lanehost ends with exit 1 and a last line naming the link that never
# listened and why.
set -euo pipefail
lanehost=$1
src=$2
. "$(dirname "$0")/LaneTree.sh"
python3 - "$port" > "$tree/holder.txt" 2>&1 <<'PY' &
import socket, sys, time
s = socket.socket()
s.bind(("127.0.0.1", int(sys.argv[1])))
s.listen(1)
print("listening", flush=True)
time.sleep(600)
PY
holder=$!
# The holder says so once it listens, however long a loaded machine takes to start Python:
# waited for while it runs (by the shell's list of its running jobs, not by an id that may
# be another program's once it ended), until the test's own limit.
holder_runs() {
  local running
  running=$(jobs -pr)
  [[ " ${running//$'\n'/ } " == *" $holder "* ]]
}
deadline_in give_up $(( ${LANEHOST_TEST_TIMEOUT_S:-90} * 10 ))
while still_before "$give_up" && holder_runs; do
  grep -q listening "$tree/holder.txt" && break
  sleep 0.1
done
grep -q listening "$tree/holder.txt" || { cat "$tree/holder.txt"; echo "the other program does not listen"; exit 1; }
start_lanehost
wait_block
! grep -q "framework running" "$tree/out.txt" || { show_output; echo "the block says running"; exit 1; }
kill -TERM "$pid"
wait_ended 250
show_output
[ "$code" -eq 1 ] || { echo "lanehost ended with $code, not 1"; exit 1; }
tail -n 1 "$tree/out.txt" | grep -qF "lanehost: stopped (exit code 1): the lane never ran as it should: not every link listened (HostLink cannot listen on 127.0.0.1 port $port: bind(): 98 - Address already in use)" ||
  { echo "the last line does not say why the run failed"; exit 1; }
