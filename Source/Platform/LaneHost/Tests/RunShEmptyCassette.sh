#!/usr/bin/env bash
# The demo sale through ./run.sh with the board's $1 cassette empty: the $9.00 of change pays
# its $5 note and owes $4.00. The report names no dispenser offline (the coin dispenser, asked
# for nothing, answers; the note dispenser pays on), and the cassette that ran out is told.
set -euo pipefail
. "$(dirname "$0")/RunShTree.sh"

# The demo's own scenario, the cassette emptied as the note goes in.
sed '/^note 24$/i cassette A 0' "$src/Config/Demo/Scenario.txt" > "$run/Config/Demo/Scenario.txt"
grep -qx "cassette A 0" "$run/Config/Demo/Scenario.txt" || { echo "the demo scenario pays no note"; exit 1; }
start_run
report="application: error: pay: the lane paid out \$5.00 of \$9.00; \$4.00 could not be paid out: the shopper is owed it (sale 1)"
wait_for "$report"
wait_for "application: cash: NoteOut: cassette A (\$1.00 notes) is empty or low: it paid 0 of the 4 notes asked"
kill -TERM "$run_pid"
wait_run_ended
cat "$tree/out.txt"
# The report as a whole: no reason after it names a dispenser that is not offline.
grep -qxF -- "$report" "$tree/out.txt" ||
  { grep -F -- "$report" "$tree/out.txt"; echo "the report gives a wrong reason"; exit 1; }
! grep -q "reports OFFLINE" "$tree/out.txt" || { echo "a dispenser was told offline"; exit 1; }
grep -q "^laneboard: note dispenser ledger: B$" "$run/Capture/Board.log" ||
  { cat "$run/Capture/Board.log"; echo "the note dispenser did not pay the \$5 note once"; exit 1; }
grep -q "^laneboard: coin dispenser ledger:$" "$run/Capture/Board.log" ||
  { cat "$run/Capture/Board.log"; echo "the coin dispenser paid"; exit 1; }
