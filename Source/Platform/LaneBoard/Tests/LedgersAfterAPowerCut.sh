#!/usr/bin/env bash
# laneboard with its memory, killed (a power cut: no stop, so no ledger lines): the next board
# on that memory tells the ledgers the killed one had, as its stop would have ("... ledger
# before the restart: ..."), with --fresh too; a board stopped as usual leaves none to tell.
set -euo pipefail
laneboard=$1
tree=$(mktemp -d)
board_pid=
trap 'if [ -n "$board_pid" ]; then kill -KILL "$board_pid" 2>/dev/null || true; fi; rm -rf "$tree"' EXIT
# No lane enables the acceptors: the coin is returned (a ledger entry all the same), and the
# scenario stops there.
printf 'coin 33\n' > "$tree/Scenario.txt"
printf 'pause 1\n' > "$tree/Empty.txt"

# Starts the board ($@ before the socket) on $1 and waits until it printed $2.
start_board() {
  local scenario=$1 line=$2
  shift 2
  "$laneboard" "$@" "$tree/board.sock" "$scenario" > "$tree/out.txt" 2>&1 &
  board_pid=$!
  for _ in $(seq 1 300); do
    grep -qF -- "$line" "$tree/out.txt" && return 0
    sleep 0.1
  done
  cat "$tree/out.txt"; echo "the board did not say: $line"; exit 1
}
stop_board() {
  kill -"$1" "$board_pid"
  wait "$board_pid" 2>/dev/null || true
  board_pid=
}

# A board that takes the coin and is killed, then one started on its memory ($1: --fresh or none).
kill_with_coin_and_start_again() {
  start_board "$tree/Scenario.txt" "the scenario stops here" --memory "$tree/memory"
  # The memory is written within 50 ms of the coin.
  for _ in $(seq 1 300); do
    grep -q "^ledger-acceptor C33:returned$" "$tree/memory" && break
    sleep 0.1
  done
  stop_board KILL
  start_board "$tree/Empty.txt" "scenario played" --memory "$tree/memory" "$@"
  # The board was killed, not the power lost: it says what it knows, its stop did not come.
  grep -qx "laneboard: the board before this one ended without its stop; its ledgers:" "$tree/out.txt" ||
    { cat "$tree/out.txt"; echo "the ledgers left are not told as a board that ended without its stop ($*)"; exit 1; }
  grep -qx "laneboard: acceptor ledger before the restart: C33:returned" "$tree/out.txt" ||
    { cat "$tree/out.txt"; echo "the ledger of the board killed is not told ($*)"; exit 1; }
  grep -qx "laneboard: coin dispenser ledger before the restart:" "$tree/out.txt" ||
    { cat "$tree/out.txt"; echo "the dispensers' ledgers are not told ($*)"; exit 1; }
}
# The day's lines begin with no line of another day: the board before ran the same day.
same_day() {
  ! grep -q '^--- ' "$tree/out.txt" || { cat "$tree/out.txt"; echo "a board of the same day tells a line of a day"; exit 1; }
}
kill_with_coin_and_start_again
same_day
# Killed again before anything: it had nothing of its own, and what it told stays told.
stop_board KILL
start_board "$tree/Empty.txt" "scenario played" --memory "$tree/memory"
! grep -q "before the restart" "$tree/out.txt" || { cat "$tree/out.txt"; echo "a ledger told twice"; exit 1; }
stop_board TERM
grep -qx "laneboard: acceptor ledger:" "$tree/out.txt" || { cat "$tree/out.txt"; echo "the stop tells no ledger"; exit 1; }
kill_with_coin_and_start_again --fresh
stop_board TERM
# Stopped as usual: its stop told its ledgers, none is left.
start_board "$tree/Empty.txt" "scenario played" --memory "$tree/memory"
! grep -q "before the restart" "$tree/out.txt" || { cat "$tree/out.txt"; echo "a stopped board's ledgers told again"; exit 1; }
stop_board TERM
# Killed in the evening, started again after midnight (two zones a day apart stand for the
# evening and the morning): the ledgers left are told under a line of their own day, and the
# morning's lines begin after them, so that run.sh keeps each in its day's log.
evening=$(TZ=EVE+12 date +%F)
morning=$(TZ=MORN-12 date +%F)
TZ=EVE+12 start_board "$tree/Scenario.txt" "the scenario stops here" --memory "$tree/memory"
for _ in $(seq 1 300); do
  grep -q "^ledger-acceptor C33:returned$" "$tree/memory" && break
  sleep 0.1
done
grep -qx "ledgers-of $evening" "$tree/memory" || { cat "$tree/memory"; echo "the memory keeps no day of its ledgers"; exit 1; }
stop_board KILL
TZ=MORN-12 start_board "$tree/Empty.txt" "scenario played" --memory "$tree/memory"
line_of() { grep -nx -- "$1" "$tree/out.txt" | head -n 1 | cut -d: -f1; }
at_day=$(line_of "--- $evening laneboard: the ledgers of the board before this one, of the day $evening")
at_ledger=$(line_of "laneboard: acceptor ledger before the restart: C33:returned")
at_morning=$(grep -n -- "^--- $morning [0-9][0-9]:[0-9][0-9]:[0-9][0-9] laneboard goes on in the day $morning\$" "$tree/out.txt" |
  head -n 1 | cut -d: -f1)
[ -n "$at_day" ] && [ -n "$at_ledger" ] && [ -n "$at_morning" ] && [ "$at_day" -lt "$at_ledger" ] &&
  [ "$at_ledger" -lt "$at_morning" ] ||
  { cat "$tree/out.txt"; echo "the evening's ledgers are not told under the evening's day, the morning's after them"; exit 1; }
stop_board TERM
echo "the ledgers of a board that ended without its stop are told by the next"
