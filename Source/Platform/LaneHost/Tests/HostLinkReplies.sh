#!/usr/bin/env bash
# The sample lane's host link answers every frame, on the connection the frame came from:
# - a command that does not fit the state, an unknown root and a frame that is no XML
#   document each get a LaneReply naming what was refused and why, the state unchanged;
# - a frame whose header is not five digits gets that refusal too, and then the link closes
#   the connection (where the next frame would start is unknown);
# - a client that sends a command and leaves without reading its reply gets nothing, and
#   that reply never reaches the next client, whose replies stay one per frame in order.
set -euo pipefail
lanehost=$1
src=$2
. "$(dirname "$0")/LaneTree.sh"

start_lanehost --db-options
wait_running

python3 - "$port" <<'PY'
import sys
from HostLink import connect as connect_to, read, send, talk
port = int(sys.argv[1])

def connect():
    return connect_to(port)

def reply(state, opened, refused=None, reason=None):
    text = "<LaneReply><State>%s</State><Opened>%d</Opened>" % (state, opened)
    if refused is not None:
        text += "<Refused>%s</Refused><Reason>%s</Reason>" % (refused, reason)
    return text + "</LaneReply>"

failures = []
def expect(link, body, wanted):
    got = talk(link, body)
    print("%-14s -> %s" % (body.decode(), got))
    if got != wanted:
        failures.append("%s: got %s, wanted %s" % (body.decode(), got, wanted))

link = connect()
cases = [
    (b"<Close/>", reply("Closed", 0, "Close", "the lane is already closed")),
    (b"<Pause/>", reply("Closed", 0, "Pause", "the lane is closed")),
    (b"<Open/>", reply("Open", 1)),
    (b"<Open/>", reply("Open", 1, "Open", "the lane is already open")),
    (b"<Hello/>", reply("Open", 1, "command", "the lane knows only Open, Pause and Close")),
    (b"not xml at all", reply("Open", 1, "frame", "it is not a 5-digit length and one XML document")),
    (b"<Pause/>", reply("Paused", 1)),
    (b"<Pause/>", reply("Paused", 1, "Pause", "the lane is already paused")),
    (b"<Close/>", reply("Closed", 1)),
]
for body, wanted in cases:
    expect(link, body, wanted)
link.close()

for raw in [b"abcde<Open/>", b"0000x<Open/>", b"-0007<Open/>"]:
    bad = connect()
    bad.sendall(raw)
    got = read(bad, int(read(bad, 5))).decode()
    print("%-14s -> %s" % (raw.decode(), got))
    wanted = reply("Closed", 1, "frame", "it is not a 5-digit length and one XML document")
    if got != wanted:
        failures.append("%s: got %s, wanted %s" % (raw.decode(), got, wanted))
    if bad.recv(100) != b"":
        failures.append("%s: the connection did not close after the refusal" % raw.decode())
    bad.close()

# Clients that leave without their replies, then one that reads each of its own.
for i in range(20):
    gone = connect()
    send(gone, b"<Open/>" if i % 2 == 0 else b"<Close/>")
    gone.close()
link = connect()
# Whatever the twenty did to the lane, each reply here answers this client's own frame.
for body, mark in [(b"<Hello/>", "<Refused>command</Refused>"), (b"<Open/>", "<State>Open</State>"),
                   (b"<Hello/>", "<Refused>command</Refused>"), (b"<Close/>", "<State>Closed</State>")]:
    got = talk(link, body)
    print("next client: %-8s -> %s" % (body.decode(), got))
    if mark not in got:
        failures.append("the next client's reply to %s is not its own: %s" % (body.decode(), got))
link.close()
if failures:
    raise SystemExit("\n".join(failures))
PY

stop_lanehost
# Each opening starts a capture transaction: the last one holds the next client's refusal.
grep -qF "Refused command: the lane knows only Open, Pause and Close" "$tree"/Capture/Trace_*.xml ||
  { echo "the refusal is not in the capture files"; exit 1; }
