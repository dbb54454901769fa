#!/usr/bin/env bash
# The board program that ./run.sh started ends while the lane runs (kill -KILL): run.sh says
# at once that it ended, with its exit status and its last lines, and what the user does
# next; the lane is stopped in order and run.sh ends with exit 1 and a last line saying why.
set -euo pipefail
. "$(dirname "$0")/RunShTree.sh"

# A shopper who waits: the board only serves.
scenario wait-go
start_run
wait_for "framework running"
board=$(sed -n 's/^laneboard process \([0-9]*\)$/\1/p' "$run/lane.lock")
[ -n "$board" ] || { cat "$run/lane.lock"; echo "the lock names no board program"; exit 1; }
kill -KILL "$board"
wait_for "run.sh: the board program (laneboard, process $board) ended while the lane ran (killed by signal 9, SIGKILL); its last lines ($run/Capture/Board.log):"
wait_for "run.sh: the lane is stopped in order now; then run ./run.sh again"
set +e
wait "$run_pid"
code=$?
set -e
run_pid=
cat "$tree/out.txt"
[ "$code" -eq 1 ] || { echo "run.sh ended with $code"; exit 1; }
# The board's last lines, as its log has them.
grep -qF "  | laneboard: serving the board on $run/board.sock" "$tree/out.txt" ||
  { echo "the board's last lines are not shown"; exit 1; }
# Told at once: before the lane's stop, which run.sh asked for.
told=$(grep -n "run.sh: the board program (laneboard" "$tree/out.txt" | head -1 | cut -d: -f1)
asked=$(grep -n "lanehost: signal 15: shutting down" "$tree/out.txt" | head -1 | cut -d: -f1)
[ -n "$asked" ] && [ "$told" -lt "$asked" ] || { echo "the board's end was not told before the lane's stop"; exit 1; }
grep -qF "lanehost: stopped (exit code 0)" "$tree/out.txt" || { echo "the lane did not stop in order"; exit 1; }
[ "$(tail -n 1 "$tree/out.txt")" = "run.sh: the lane stopped because its board program ended (killed by signal 9, SIGKILL); run ./run.sh again" ] ||
  { echo "run.sh's last line does not say why"; exit 1; }
echo "the board program's end was told at once and the lane stopped in order"
