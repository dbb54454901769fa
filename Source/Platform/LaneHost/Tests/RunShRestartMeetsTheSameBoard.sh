#!/usr/bin/env bash
# ./run.sh after its lanehost was killed (SIGKILL) in the middle of a payout meets the same
# board: the board program keeps its cash module's memory (build/run/CashModule.memory), so
# the second run's lane settles the payout against the dispensers' records instead of paying
# it again on a full, fresh board; ./run.sh --fresh-board starts the module anew. The tree is a
# copy with run.sh, its configuration (on ports free now) and the built programs; installing
# and building are stand-ins. The demo sale's $9.00 of change is cut by a silent module after 2 notes.
set -euo pipefail
. "$(dirname "$0")/RunShTree.sh"

# The first run: the demo sale, its change cut after 2 notes; lanehost killed there.
kill_run_in_its_payout
grep -q "run.sh: lanehost was killed (signal 9, SIGKILL)" "$tree/out.txt" || { cat "$tree/out.txt"; echo "no word of the kill"; exit 1; }
[ -s "$run/CashModule.memory" ] || { echo "the board kept no memory"; exit 1; }
grep -q "^laneboard: note dispenser ledger: A A$" "$run/Capture/Board.log" ||
  { cat "$run/Capture/Board.log"; echo "the first board did not pay 2 notes"; exit 1; }

# The second run meets the same board: the records show the 2 notes, none is paid again.
scenario wait-open
start_run
wait_for "application: error: pay: the payout cut off by the lane's stop: the lane paid out \$2.00 of \$9.00; \$7.00 could not be paid out: the shopper is owed it"
grep -q "the cash module's memory: $run/CashModule.memory (as the board left it)" "$run/Capture/Board.log" ||
  { cat "$run/Capture/Board.log"; echo "the board did not say it carries on"; exit 1; }
kill -TERM "$run_pid"
wait_run_ended
grep -q "^laneboard: note dispenser ledger:$" "$run/Capture/Board.log" ||
  { cat "$run/Capture/Board.log"; echo "the second board paid notes"; exit 1; }
grep -q "^note-cassettes A:48 B:50$" "$run/CashModule.memory" ||
  { cat "$run/CashModule.memory"; echo "cassette A does not hold 48 notes"; exit 1; }

# --fresh-board: the module starts anew, full.
scenario wait-open
start_run --fresh-board
wait_for "lanehost: framework running"
kill -TERM "$run_pid"
wait_run_ended
grep -q "(started anew: full, counts at 0)" "$run/Capture/Board.log" ||
  { cat "$run/Capture/Board.log"; echo "the board did not start anew"; exit 1; }
grep -q "^note-cassettes A:50 B:50$" "$run/CashModule.memory" ||
  { cat "$run/CashModule.memory"; echo "the fresh module is not full"; exit 1; }
