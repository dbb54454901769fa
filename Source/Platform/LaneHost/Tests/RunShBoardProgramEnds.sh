#!/usr/bin/env bash
# The board program that ./run.sh started ends while the lane runs (kill -KILL): run.sh says
# at once that it ended, with its exit status and its last lines, and what the user does
# next; the lane is stopped in order and run.sh ends with exit 1 and a last line saying why.
# With power-loss, lanehost is killed with it (both found ended at once): one account, that the
# lane did not stop in order, as the last line, lanehost's exit code and no word of the shell's.
set -euo pipefail
. "$(dirname "$0")/RunShTree.sh"

# A shopper who waits: the board only serves.
scenario wait-go
start_run
wait_for "framework running"
board=$(sed -n 's/^laneboard process \([0-9]*\)$/\1/p' "$run/lane.lock")
[ -n "$board" ] || { cat "$run/lane.lock"; echo "the lock names no board program"; exit 1; }
# run.sh's end: its exit code $1, and no word of the shell's own on the terminal.
run_ends_with() {
  local code
  set +e
  wait "$run_pid"
  code=$?
  set -e
  run_pid=
  cat "$tree/out.txt"
  [ "$code" -eq "$1" ] || { echo "run.sh ended with $code"; exit 1; }
  ! grep -E "Killed|run\.sh: line [0-9]+:" "$tree/out.txt" || { echo "the shell's own word reached the terminal"; exit 1; }
}
# A process that has ended and is not reaped yet.
is_zombie() {
  [ "$(sed -n 's/^[^)]*) \(.\).*/\1/p' "/proc/$1/stat" 2>/dev/null)" = Z ]
}
if [ "${3:-}" = power-loss ]; then
  # Both killed together: run.sh held while they end, so that it finds both ended at once.
  lane=$(lanehost_pid)
  kill -STOP "$run_pid"
  # Killed only once run.sh is stopped: the stop lands when it runs next, and the wait it is
  # in reaps a child that ended before it (seen on a loaded machine: no zombie to find).
  deadline_in give_up 100
  until [ "$(sed -n 's/^[^)]*) \(.\).*/\1/p' "/proc/$run_pid/stat" 2>/dev/null)" = T ]; do
    still_before "$give_up" || { echo "run.sh did not stop"; exit 1; }
    nap 0.01
  done
  kill -KILL "$board" "$lane"
  for _ in $(seq 1 300); do
    is_zombie "$board" && is_zombie "$lane" && break
    sleep 0.1
  done
  is_zombie "$board" && is_zombie "$lane" || { echo "the board program and lanehost did not end"; exit 1; }
  kill -CONT "$run_pid"
  run_ends_with 137
  ! grep -qF "stopped in order now" "$tree/out.txt" || { echo "a lane already ended was told stopped in order"; exit 1; }
  ! grep -qF "the lane stopped because its board program ended" "$tree/out.txt" ||
    { echo "a lane killed was told stopped because of its board"; exit 1; }
  [ "$(grep -c "did not stop in order" "$tree/out.txt")" -eq 1 ] || { echo "the end was not told once"; exit 1; }
  [ "$(tail -n 1 "$tree/out.txt")" = "run.sh: lanehost was killed (signal 9, SIGKILL) together with its board program (killed by signal 9, SIGKILL), as at a power loss: the lane did not stop in order; run ./run.sh again: the board starts on its memory ($run/CashModule.memory) and the lane tells what became of a sale it cut off" ] ||
    { echo "run.sh's last line does not tell the power loss"; exit 1; }
  echo "the lane and its board killed together were told once, as they ended"
  exit 0
fi
kill -KILL "$board"
wait_for "run.sh: the board program (laneboard, process $board) ended while the lane ran (killed by signal 9, SIGKILL); its last lines ($run/Capture/Board.log):"
wait_for "run.sh: the lane is stopped in order now; then run ./run.sh again"
run_ends_with 1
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
