#!/usr/bin/env bash
# lanehost on a copy of the sample lane tree: it starts, and SIGTERM ends the framework in
# order (exit 0) within the object manager's 10-second delay plus a few seconds.
# Arguments: the lanehost program and the source folder.
set -euo pipefail
lanehost=$1
src=$2
tree=$(mktemp -d)
trap 'kill -KILL "$pid" 2>/dev/null || true; rm -rf "$tree"' EXIT
mkdir -p "$tree/Bin" "$tree/Capture"
cp -r "$src/Config" "$tree/Config"
cp -r "$src/Shared" "$tree/Shared"
cd "$tree/Bin"
"$lanehost" "$tree/Config" > "$tree/out.txt" 2>&1 &
pid=$!
for _ in $(seq 1 300); do
  grep -q "framework running" "$tree/out.txt" && break
  kill -0 "$pid" 2>/dev/null || { cat "$tree/out.txt"; echo "lanehost ended before it ran"; exit 1; }
  sleep 0.1
done
grep -q "framework running" "$tree/out.txt" || { echo "lanehost did not start"; exit 1; }
start=$(date +%s)
kill -TERM "$pid"
for _ in $(seq 1 250); do
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
if kill -0 "$pid" 2>/dev/null; then
  echo "lanehost still running 25 s after SIGTERM"
  exit 1
fi
set +e
wait "$pid"
code=$?
set -e
echo "lanehost ended with $code after $(( $(date +%s) - start )) s"
[ "$code" -eq 0 ]
log=$(cat "$tree/Capture/AppShutdown.log")
for line in "Shutdown Framework started ..." "Stopping root thread: ObjectManager " "Shutdown framework complete."; do
  grep -qF "$line" <<<"$log" || { echo "missing in the shut-down log: $line"; echo "$log"; exit 1; }
done
grep -q "StopFramework() done." "$tree/out.txt"
