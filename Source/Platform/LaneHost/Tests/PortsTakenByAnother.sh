#!/usr/bin/env bash
# A lane whose ports another program holds (as a second lane on the shipped ports would):
# the status block does not say that the framework runs but names each link that cannot
# listen, with its port and the reason; the application stand-in does not talk to the
# program on the device manager's port. Once the ports are free the links take them, the
# host says so, the stand-in connects to this lane's own device manager and the host link
# answers.
set -euo pipefail
lanehost=$1
src=$2
laneboard=$3
simulator=$4
. "$(dirname "$0")/LaneTree.sh"
. "$(dirname "$0")/BoardTree.sh"

# The other program: it listens on the host link's and the device manager's ports and
# writes a line for every client it gets, until it is stopped.
holder_log=$tree/holder.txt
holder_pid=
holder=$(cat <<'PY'
import select, socket, sys
log = open(sys.argv[1], "a", buffering=1)
listeners = []
for port in sys.argv[2:]:
    s = socket.socket()
    s.bind(("127.0.0.1", int(port)))
    s.listen(5)
    listeners.append(s)
log.write("listening\n")
while True:
    ready, _, _ = select.select(listeners, [], [])
    for s in ready:
        client, _ = s.accept()
        log.write("client on %d\n" % s.getsockname()[1])
        client.close()
PY
)
python3 -c "$holder" "$holder_log" "$port" "$manager_port" &
holder_pid=$!
deadline_in give_up 100
while still_before "$give_up"; do
  grep -q listening "$holder_log" 2>/dev/null && break
  sleep 0.1
done
grep -q listening "$holder_log" || { echo "the other program does not listen"; exit 1; }

start_board "$tree/scenario.txt" <<'SCENARIO'
wait-open
SCENARIO
start_lane_on_board --db-options --application "$src/Config/Demo/Items.txt"
wait_for_line "  stop:      Ctrl-C"

# Not "running": the block names what does not listen, and why.
! grep -q "framework running" "$tree/out.txt" || { show_output; echo "the block says running"; exit 1; }
expect "but the lane does not run as it should: links do not listen"
expect "HostLink cannot listen on 127.0.0.1 port $port: bind(): 98 - Address already in use"
expect "DeviceManagerLink cannot listen on localhost port $manager_port: bind(): 98 - Address already in use"
expect "the options HostLinkPort, BridgePort and DeviceManagerPort"
# No host link port is shown that the lane does not hold, and the bind failures are
# errors of the start-up.
! grep -q "^  host link:" "$tree/out.txt" || { show_output; echo "a host link port is shown"; exit 1; }
expect "ServerListenForConnections() failed.  Error = bind(): 98 - Address already in use"
expect "application: waits until this lane listens on port $manager_port (option DeviceManagerPort)"
# The bridge's port is free: that link listens.
wait_listening_on "$bridge_port"

# The stand-in did not connect to the other program (give it the time it would take).
sleep 2
! grep -q "client on" "$holder_log" || { show_output; cat "$holder_log"; echo "someone connected to the other program"; exit 1; }
! grep -q "application: connected" "$tree/out.txt" || { show_output; echo "the stand-in connected"; exit 1; }

# The other program ends: the links take their ports, the stand-in reaches this lane.
kill -TERM "$holder_pid"
wait "$holder_pid" || true
holder_pid=
wait_for_line "lanehost: HostLink listens on 127.0.0.1 port $port now"
wait_for_line "lanehost: DeviceManagerLink listens on localhost port $manager_port now"
wait_for_line "lanehost: every link listens now: framework running"
wait_for_line "application: connected to the device manager on 127.0.0.1 port $manager_port"
wait_for_line "application: DEVICE_NOTIFY_PACKET_ID ItemHandler/ItemHandler"
reply=$(python3 - "$port" <<'PY'
import sys
from HostLink import connect, talk
print(talk(connect(int(sys.argv[1])), b"<Pause/>"))
PY
)
echo "$reply"
grep -qF "<LaneReply><State>" <<<"$reply" || { show_output; echo "the host link did not answer"; exit 1; }
show_output
kill -TERM "$pid"
wait_ended 400
[ "$code" -eq 0 ] || { show_output; echo "lanehost ended with $code"; exit 1; }
