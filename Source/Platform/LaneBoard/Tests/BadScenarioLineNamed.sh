#!/usr/bin/env bash
# laneboard with a scenario whose second line it cannot read: the line that stops the
# scenario is told on standard error with the scenario's file and line number (run.sh leaves
# standard error on the terminal), and the board goes on serving.
set -euo pipefail
laneboard=$1
tree=$(mktemp -d)
board_pid=
trap 'if [ -n "$board_pid" ]; then kill -KILL "$board_pid" 2>/dev/null || true; fi; rm -rf "$tree"' EXIT
printf '# a comment\nbogus words here\n' > "$tree/Scenario.txt"
"$laneboard" "$tree/board.sock" "$tree/Scenario.txt" > "$tree/out.txt" 2> "$tree/err.txt" &
board_pid=$!
for _ in $(seq 1 300); do
  [ -s "$tree/err.txt" ] && break
  sleep 0.1
done
cat "$tree/err.txt"
grep -qE "^laneboard: the scenario $tree/Scenario.txt line 2: .*: the scenario stops here \(the board keeps serving\)$" "$tree/err.txt" ||
  { cat "$tree/out.txt"; echo "the stopping line is not named with its file"; exit 1; }
kill -0 "$board_pid" || { echo "the board stopped serving"; exit 1; }
[ -S "$tree/board.sock" ] || { echo "no board socket"; exit 1; }
