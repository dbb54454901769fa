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
kill_with_coin_and_start_again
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
echo "the ledgers of a board that ended without its stop are told by the next"
