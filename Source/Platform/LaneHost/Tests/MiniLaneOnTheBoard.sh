#!/usr/bin/env bash
# The mini lane as ./run.sh runs it, on a copy of the tree, with lanehost reaching the
# board program (laneboard) over its Unix socket through the preloaded simulator: every
# thread of the mini lane runs (the cash thread's table loads), the handler starts on its
# options without a complaint and checks every item, the board sees the lane and the master
# claim the item port, the bridge and the device manager listen on 127.0.0.1 only, and
# SIGTERM ends it with exit 0 as soon as the lane is done (nothing in flight), well before
# the object manager's 10 s delay.
set -euo pipefail
lanehost=$1
src=$2
laneboard=$3
simulator=$4
# The one lane of the tests with the lane's own object manager (a delay of 10 s), as a user
# meets it.
object_manager=lane
. "$(dirname "$0")/LaneTree.sh"
. "$(dirname "$0")/BoardTree.sh"

start_board "$tree/scenario.txt" <<'SCENARIO'
wait-open
SCENARIO
# The link's own waits: the stop is measured as a user meets it.
link_waits=lane
start_lane_on_board
wait_running

threads=$(grep "^  threads:" "$tree/out.txt")
for name in SecurityModule UsbLink CashPortMaster ItemHandlerThread Bridge BridgeLink DeviceManager \
            DeviceManagerLink LaneClient HostLink Cash CashSecurityModule ManagerCash; do
  grep -qw "$name" <<<"$threads" || { show_output; echo "thread $name not listed"; exit 1; }
done

# The master claims the item port at start-up: the board's player sees it open.
wait_board_line "scenario line 1: wait-open"

for link_port in "$bridge_port" "$manager_port"; do
  wait_listening_on "$link_port"
  addresses=$(ss -ltnH "sport = :$link_port" | awk '{print $4}')
  [ "$addresses" = "127.0.0.1:$link_port" ] || { show_output; echo "port $link_port listens on: $addresses"; exit 1; }
done
# An address of this machine other than loopback is refused.
other=$(hostname -I 2>/dev/null | awk '{print $1}')
if [ -n "$other" ]; then
  for link_port in "$bridge_port" "$manager_port"; do
    ! python3 -c "import socket; socket.create_connection(('$other', $link_port), timeout=2)" 2>/dev/null ||
      { echo "port $link_port accepts on $other"; exit 1; }
  done
fi

kill -TERM "$pid"
wait_ended 400
[ "$code" -eq 0 ] || { show_output; echo "lanehost ended with $code"; exit 1; }
# Nothing in flight: the object manager's wait ends as soon as every thread has handled the
# preparation, and the stop's record says so, with the time it took measured in the lane:
# a few milliseconds, the links without a client (host, bridge, device manager) included,
# which handle the warning as it is posted, not at the end of their 3 s connection waits.
# A second leaves room for a loaded machine and keeps the whole stop under 2 s. Then the
# threads end at once: the USB link waits only until its port closes are written, the player
# only until the writer stopped its file (about 0.5 s in all). The wall-time bound is generous
# for a loaded machine, far below the 10 s delay. (A link's fixed 1 s pause after the closes,
# the player's fixed half second, a link left in its 10 s libusb wait, or the security module
# counting its proxies only every half second, take longer.)
done_line=$(grep -oE "The lane is done [0-9]+ ms after the request to shut down: the object manager's delay of 10000 ms ends early" \
  "$tree/Capture/AppShutdown.log") || { cat "$tree/Capture/AppShutdown.log"; echo "the wait ran to its bound"; exit 1; }
done_ms=$(sed -E 's/The lane is done ([0-9]+) ms.*/\1/' <<<"$done_line")
echo "the lane was done $done_ms ms after the request"
[ "$done_ms" -le 1000 ] || { cat "$tree/Capture/AppShutdown.log"; echo "the lane was done only $done_ms ms after the request"; exit 1; }
bound=${LANEHOST_STOP_BOUND_MS:-6000}
echo "the stop took $elapsed_ms ms (at most $bound)"
[ "$elapsed_ms" -le "$bound" ] || { show_output; echo "the stop took $elapsed_ms ms, more than $bound"; exit 1; }

trace=$(cat "$tree"/Capture/Trace_*.xml)
grep -q "Using Configuration View : ItemHandler for ItemHandlerDeviceBase" <<<"$trace" ||
  { echo "the handler did not start on its view"; exit 1; }
for complaint in "Invalid Bool Value" "Error loading option" "Cannot Find Device Configuration View" \
                 "Item security check skipped for every item" "Error Loading State Table"; do
  ! grep -q "$complaint" <<<"$trace" || { grep -o "<Msg>[^<]*$complaint[^<]*</Msg>" <<<"$trace"; exit 1; }
done
# The master's port 6 is shown open by the board's player above; the security module's
# "Post Connected" line appears only when the board connects after the claim, so it is not read.
