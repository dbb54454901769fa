#!/usr/bin/env bash
# laneboard with its memory on a full disk (a preloaded fault of the folder's writes, as the
# lane's tests make a full disk): the board serves and plays all the same, says once that the
# module's memory cannot be written, and writes it, with what the module did meanwhile, as
# soon as the disk has room again. And --memory without its file is named as such.
set -euo pipefail
laneboard=$1
fault=$2
tree=$(mktemp -d)
board_pid=
trap 'if [ -n "$board_pid" ]; then kill -KILL "$board_pid" 2>/dev/null || true; fi; rm -rf "$tree"' EXIT

# The option without its file.
set +e
"$laneboard" "$tree/board.sock" --memory > "$tree/usage.txt" 2>&1
code=$?
set -e
[ "$code" -eq 2 ] || { cat "$tree/usage.txt"; echo "--memory without a file ended with $code"; exit 1; }
grep -qF "laneboard: the option --memory needs a file (--memory FILE)" "$tree/usage.txt" ||
  { cat "$tree/usage.txt"; echo "--memory without a file is not told as such"; exit 1; }

# No lane enables the acceptors: the coin is returned (a ledger entry all the same).
printf 'coin 33\n' > "$tree/Scenario.txt"
mkdir "$tree/disk"
echo full > "$tree/switch"
# In an AddressSanitizer build its runtime comes first, as run.sh preloads it.
sanitizer_runtime=$(ldd "$laneboard" 2>/dev/null | awk '$1 ~ /^libasan\.so/ { print $3 ":"; exit }' || true)
LD_PRELOAD=$sanitizer_runtime$fault LANE_FAULT_FOLDER=$tree/disk LANE_FAULT_SWITCH=$tree/switch \
  "$laneboard" --memory "$tree/disk/memory" "$tree/board.sock" "$tree/Scenario.txt" > "$tree/out.txt" 2> "$tree/err.txt" &
board_pid=$!
wait_line() {
  for _ in $(seq 1 300); do
    grep -qF -- "$2" "$1" && return 0
    kill -0 "$board_pid" 2>/dev/null || { cat "$tree/out.txt" "$tree/err.txt"; echo "the board ended"; exit 1; }
    sleep 0.1
  done
  cat "$tree/out.txt" "$tree/err.txt"; echo "the board did not say: $2"; exit 1
}
wait_line "$tree/out.txt" "serving the board on $tree/board.sock"
# The module goes on: the scenario's coin is played on a board whose memory is not written.
wait_line "$tree/out.txt" "the scenario stops here"
grep -qF "the cash module's memory cannot be written to $tree/disk/memory: No space left on device; the module keeps it and goes on answering" "$tree/out.txt" ||
  { cat "$tree/out.txt"; echo "the board's log does not say the memory cannot be written"; exit 1; }
grep -qF "laneboard: the cash module's memory cannot be written to $tree/disk/memory: No space left on device" "$tree/err.txt" ||
  { cat "$tree/err.txt"; echo "the terminal is not told"; exit 1; }
[ "$(grep -c "memory cannot be written" "$tree/out.txt")" -eq 1 ] || { cat "$tree/out.txt"; echo "told more than once"; exit 1; }
[ ! -e "$tree/disk/memory" ] || { echo "a memory file on the full disk"; exit 1; }

# Room again: the memory lands, with the coin the module took meanwhile.
rm "$tree/switch"
wait_line "$tree/out.txt" "the cash module's memory is written to $tree/disk/memory again"
grep -q "^ledger-acceptor C33:returned$" "$tree/disk/memory" || { cat "$tree/disk/memory"; echo "the memory lost the coin"; exit 1; }
[ ! -e "$tree/disk/memory.new" ] || { echo "a part-written memory left beside it"; exit 1; }
kill -TERM "$board_pid"
wait "$board_pid"
board_pid=
echo "the board served on a full disk and wrote its memory once it could"
