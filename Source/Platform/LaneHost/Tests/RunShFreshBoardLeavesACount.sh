#!/usr/bin/env bash
# ./run.sh --fresh-board after a kill (SIGKILL) of its lanehost in the middle of a payout: before
# the board starts, run.sh says that a payout in doubt or cut off is then left to the
# attendant's count; the lane tells the payout's take-up once and leaves it to the count, and
# every line that asks for the count names the command the user runs (this run.sh, not
# lanehost). Board.log still holds the first board's ledger, from which the count is made;
# ./run.sh --count NoteOut=<cents paid> settles it, and the day's summary adds up against every
# board's ledgers. The tree is a copy with run.sh, its configuration (on ports free now) and the
# built programs; installing and building are stand-ins.
set -euo pipefail
. "$(dirname "$0")/RunShTree.sh"
money="$(dirname "$0")/Money.py"

# The demo sale, its $9.00 of change cut after 2 notes by a silent module; lanehost killed there.
kill_run_in_its_payout

# A fresh board: said before it starts; the payout is then the count's.
scenario wait-open
start_run --fresh-board
wait_for "application: error: cash: NoteOut: what it paid of \$9.00 of a payout cannot be told by its records"
wait_for "($top/run.sh --count NoteOut=<cents paid>)"
kill -TERM "$run_pid"
wait_run_ended
cat "$tree/out.txt"
said=$(grep -n -- "run.sh: --fresh-board: the board starts anew (full, its counts at 0); its records no longer tell" "$tree/out.txt" | cut -d: -f1)
served=$(grep -n "run.sh: the simulated board serves on" "$tree/out.txt" | cut -d: -f1)
[ -n "$said" ] && [ "$said" -lt "$served" ] || { echo "--fresh-board did not say before the board started that a payout is left to a count"; exit 1; }
grep -qF "the lane leaves such a payout to the attendant's count" "$tree/out.txt" || { echo "--fresh-board does not name the count"; exit 1; }
[ "$(grep -c "the lane tells what became of its payout of \$9.00 cut off by the stop" "$tree/out.txt")" -eq 1 ] ||
  { echo "the take-up is not told once"; exit 1; }
grep -qF "application: error: pay: the lane stops with \$9.00 of payouts in doubt until the attendant counts (NoteOut \$9.00): $top/run.sh --count <dispenser>=<cents paid> enters a count" "$tree/out.txt" ||
  { echo "the stop does not name run.sh's count"; exit 1; }
! grep -q "lanehost --count" "$tree/out.txt" || { echo "a line names lanehost's count"; exit 1; }
grep -q "day: 2 starts so far: .*, in doubt \$0.00, to count \$9.00$" "$run/Application.log" ||
  { cat "$run/Application.log"; echo "the day's summary does not hold the payout to count"; exit 1; }

# The count, from the first board's ledger, which the day's Board.log still holds: 2 notes of A.
grep -q "^laneboard: note dispenser ledger: A A$" "$run/Capture/Board.log" ||
  { cat "$run/Capture/Board.log"; echo "the first board's ledger is gone"; exit 1; }
start_run --count NoteOut=200
wait_for "application: error: pay: the payout in doubt is settled: \$2.00 of \$9.00 paid out; \$7.00 could not be paid out: the shopper is owed it"
kill -TERM "$run_pid"
wait_run_ended
cat "$tree/out.txt"
grep -q "day: 3 starts so far: taken \$10.00, sold \$1.00, change paid \$2.00, owed \$7.00, in doubt \$0.00, to count \$0.00$" "$run/Application.log" ||
  { cat "$run/Application.log"; echo "the day's summary is not the day's"; exit 1; }
python3 "$money" --day "$run/Application.log" "$run/Capture/Board.log"
