#!/usr/bin/env bash
# A shop's day of three ./run.sh starts, the second killed (SIGKILL) in the middle of its
# payout, read back as an attendant closes it: build/run/Application.log holds every start of
# the day with each line's time and no packet lines (they are in Application.packets.log), and
# the last stop's summary adds up against the ledgers of every board of the day, which
# Capture/Board.log keeps (Money.py --day). The files an earlier day last wrote are kept under
# that day's date at the day's first start, not lost; of the board log, each line under its own
# day's (a board that ran past midnight marks the new day). The tree is a copy with run.sh, its
# configuration (on ports free now) and the built programs; installing and building are
# stand-ins.
set -euo pipefail
. "$(dirname "$0")/RunShTree.sh"
money="$(dirname "$0")/Money.py"

# Yesterday's files, as a lane that ran then left them.
yesterday=$(date -d yesterday +%F)
for file in Application.log Application.packets.log Application.money Capture/Board.log; do
  mkdir -p "$(dirname "$run/$file")"
  echo "yesterday's $file" > "$run/$file"
  touch -d "$yesterday 12:00" "$run/$file"
done
# Yesterday's board ran past midnight: its lines after its line of the new day are today's,
# though they were written first.
today=$(date +%F)
{
  echo "--- $yesterday 23:59:00 run.sh starts the board"
  echo "yesterday's Capture/Board.log"
  echo "--- $today 00:00:00 laneboard goes on in the day $today"
  echo "today's line of a board that ran past midnight"
} > "$run/Capture/Board.log"
touch -d "$today 00:00" "$run/Capture/Board.log"

# The first start: the demo sale, its $9.00 of change paid whole; stopped in order.
demo_sale "note 24"
start_run
wait_for "application: pay: paid out \$9.00"
kill -TERM "$run_pid"
wait_run_ended
# The second: the change cut after 2 notes by a silent module, lanehost killed there.
kill_run_in_its_payout
# The third meets the same board: the payout cut off is told from its records.
scenario wait-open
start_run
wait_for "application: error: pay: the payout cut off by the lane's stop: the lane paid out \$2.00 of \$9.00"
kill -TERM "$run_pid"
wait_run_ended
cat "$tree/out.txt"

log=$run/Application.log
echo "--- Application.log"; cat "$log"
echo "--- Board.log"; cat "$run/Capture/Board.log"
# Yesterday's files kept under their date; today's hold today only.
for file in Application.log Application.packets.log Application.money Capture/Board.log; do
  dated=$run/${file%.*}.$yesterday.${file##*.}
  [ "$file" != Application.packets.log ] || dated=$run/Application.$yesterday.packets.log
  grep -qx "yesterday's $file" "$dated" || { ls -l "$run" "$run/Capture"; echo "yesterday's $file is not in $dated"; exit 1; }
  ! grep -q "yesterday's" "$run/$file" || { echo "today's $file holds yesterday's"; exit 1; }
  ! grep -q "today's line" "$dated" || { echo "yesterday's $file holds today's"; exit 1; }
done
grep -qx "today's line of a board that ran past midnight" "$run/Capture/Board.log" ||
  { echo "today's lines of the board that ran past midnight are not in today's Board.log"; exit 1; }
# Every start of the day, each line with its time; the packets apart.
[ "$(grep -c -- "--- lanehost starts (process [0-9]*)$" "$log")" -eq 3 ] || { echo "the log does not hold 3 starts"; exit 1; }
! grep -vE "^[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2}\.[0-9]{3} " "$log" || { echo "a line without its time"; exit 1; }
! grep -q "_PACKET_ID" "$log" || { echo "packet lines in the day's log"; exit 1; }
grep -q "DEVICE_DATA_RECEIVED_PACKET_ID CashAcceptor/NoteIn cmd=CashCollected Amount=1000" "$run/Application.packets.log" ||
  { echo "the packet lines are not in Application.packets.log"; exit 1; }
# The money of each start: the first's change, the stop's word of the second, the third's take-up.
for told in "pay: paid out \$9.00" "pay: paying out \$9.00" \
    "pay: sale 2: the lane tells what became of its payout of \$9.00 cut off by the stop"; do
  grep -qF -- "$told" "$log" || { echo "the day's log does not hold: $told"; exit 1; }
done
# Each board's ledgers of the day: three starts, the first's paying the whole change.
[ "$(grep -c -- "^--- .* run.sh starts the board$" "$run/Capture/Board.log")" -eq 3 ] &&
  [ "$(grep -c "^laneboard: acceptor ledger:" "$run/Capture/Board.log")" -eq 3 ] ||
  { echo "Board.log does not hold the three boards and their ledgers"; exit 1; }
# Two stops in order told the day so far; the last adds up against the boards' ledgers.
[ "$(grep -c "day: [0-9]* starts\? so far" "$log")" -eq 2 ] || { echo "not one summary a stop in order"; exit 1; }
grep -q "day: 3 starts so far: taken \$20.00, sold \$2.00, change paid \$11.00, owed \$7.00, in doubt \$0.00, to count \$0.00$" "$log" ||
  { echo "the day's summary is not the day's"; exit 1; }
python3 "$money" --day "$log" "$run/Capture/Board.log"
