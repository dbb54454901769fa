# Shared by the lanehost tests on the board program (sourced after LaneTree.sh, which gives
# the bridge and the device manager ports free now): the board program serving the board on
# a socket in the tree and playing a scenario, lanehost started with the simulator preloaded.
# Needs: $laneboard (the board program) and $simulator (what LD_PRELOAD gets: libUsbBoardSim.so,
# in a sanitizer build after the sanitizer's runtime).
board_socket=$tree/board.sock
board_pid=

# $board_options, when set, go to the board program before its socket (--memory <file>: the
# board as ./run.sh starts it).

# Starts the board program with the scenario read from standard input, written to $1.
start_board() {
  cat > "$1"
  start_board_on "$1"
}

# Starts the board program on a scenario the test feeds it as it goes (feed_board), for steps
# that depend on what the lane did: the board reads each step once it has played the one
# before. end_board_feed ends the scenario.
start_board_fed() {
  mkfifo "$tree/scenario.fifo"
  # Opened for reading too, the pipe's open waits for no reader.
  exec 3<> "$tree/scenario.fifo"
  start_board_on "$tree/scenario.fifo"
}
feed_board() {
  cat >&3
}
end_board_feed() {
  exec 3>&-
}

start_board_on() {
  # Only the test holds the pipe's writing end: the board reads the scenario's end once it closes it.
  forget_looks "$tree/board.txt"
  "$laneboard" ${board_options:-} "$board_socket" "$1" > "$tree/board.txt" 2>&1 3>&- &
  board_pid=$!
  local give_up
  deadline_in give_up 50
  while still_before "$give_up"; do
    [ -S "$board_socket" ] && return 0
    nap 0.05
  done
  cat "$tree/board.txt"; echo "the board program does not serve"; exit 1
}

# lanehost on the tree, its USB calls going to the board program; the link's short waits
# keep the shut-down quick, unless $link_waits is "lane" (the lane's own, as ./run.sh has them).
start_lane_on_board() {
  local short=1
  [ "${link_waits:-short}" != lane ] || short=0
  # Emptied before the start, as start_lanehost does.
  : > "$tree/out.txt"
  forget_looks "$tree/out.txt"
  ( exec 3>&-; cd "$tree/Bin" && LD_PRELOAD="$simulator" USB_BOARD_SIM_SOCKET=$board_socket USB_BOARD_SIM_SHORT_WAITS=$short \
      exec "$lanehost" "$@" "$tree/Config" ) >> "$tree/out.txt" 2>&1 &
  pid=$!
}

# Tries "$@" every 0.1 s for up to 30 s; if it never succeeds, shows what lanehost and the
# board program said, then $1, and fails. A caller that sets wait_detail (wait_detail=pay_lines
# wait_until ...) has that command's output follow $1: what it shows is then taken at the
# failure, not before the wait, and costs nothing while the wait succeeds.
wait_until() {
  local failure=$1
  shift
  local give_up
  deadline_in give_up 300
  while still_before "$give_up"; do
    "$@" && return 0
    nap 0.1
  done
  "$@" && return 0
  show_output; echo "--- board"; cat "$tree/board.txt"; echo "$failure"; [ -z "${wait_detail:-}" ] || $wait_detail; exit 1
}
# wait_until for a check of what the file $1 holds: the check is started only when the file
# grew since the last look (grew_since_look).
wait_until_in() {
  local file=$1 failure=$2
  shift 2
  local give_up
  deadline_in give_up 300
  first_look "$file"
  while still_before "$give_up"; do
    ! grew_since_look "$file" || ! "$@" || return 0
    nap 0.1
  done
  "$@" && return 0
  show_output; echo "--- board"; cat "$tree/board.txt"; echo "$failure"; [ -z "${wait_detail:-}" ] || $wait_detail; exit 1
}

# The scenario steps of the next shopper once the last sale ended: on a go, the bag taken
# out; on a go (the next transaction started), the item $1 scanned and bagged at $2 g; on a
# go (the lane took it), the pay label may follow once the scanner is on.
next_shopper_steps() {
  printf '%s\n' "wait-go" "weight 0 stable" "wait-go" "wait-scanner-on" "label 08A$1" "weight $2 stable" "wait-go" \
    "wait-scanner-on"
}

# Tells the board program's shopper to go on from a wait-go line.
go_on() {
  kill -USR1 "$board_pid"
}

# Waits up to 30 s for the board program to print that line.
wait_board_line() {
  wait_until_in "$tree/board.txt" "the board did not say: $1" grep -qF "laneboard: $1" "$tree/board.txt"
}

# The application's lines so far, in one process: the waits look at them every 0.1 s, and a
# loaded machine stretches each process a look starts.
app_lines() {
  awk 'sub(/^application: /, "") && !/^(DEVICE_NOTIFY_PACKET_ID|DEVICE_STATUS_UPDATE_PACKET_ID)/' "$tree/out.txt"
}
# Whether the application has had $2 (default 1) lines with $1 in all (the lines of app_lines,
# counted in the one process).
app_has() {
  text=$1 awk -v wanted="${2:-1}" 'sub(/^application: /, "") && !/^(DEVICE_NOTIFY_PACKET_ID|DEVICE_STATUS_UPDATE_PACKET_ID)/ &&
    index($0, ENVIRON["text"]) && ++n >= wanted { exit } END { exit n < wanted }' "$tree/out.txt"
}
# Waits up to 30 s until the application has had $2 (default 1) lines with $1 in all.
wait_app() {
  wait_until_in "$tree/out.txt" "the application did not get: $1 (${2:-1})" app_has "$1" "${2:-1}"
}
# Waits up to 30 s until the lane takes items at its start. Its item handler says it is ready for
# the next item as it leaves its start-up, while it still clears its bagging area: a label then,
# read before the scale's first stable reading of the empty area, is refused
# (ITEM_ACTIVATION_NOT_ALLOWED; seen on a loaded machine). The ready after the transaction's
# start, once the area is clear, is the one to scan at.
wait_lane_takes_items() {
  wait_app_after "transaction started" "cmd=READY_NEXT_ITEM_MSG"
}
# Whether the application has had a line with $2 after its first line with $1.
app_has_after() {
  app_lines | awk -v first="$1" -v then="$2" 'seen && index($0, then) { found = 1 } index($0, first) { seen = 1 } END { exit !found }'
}
# Waits up to 30 s for a line with $2 after the first line with $1: a count of lines that
# also come before $1 (the lane's "ready for the next item" at its start and at each new
# transaction) would be met too early.
wait_app_after() {
  wait_until_in "$tree/out.txt" "the application did not get: $2 after $1" app_has_after "$1" "$2"
}

# SIGTERM to lanehost, which must end with exit 0; then the board program is stopped and
# its ledgers are in board.txt.
stop_lane_and_board() {
  kill -TERM "$pid"
  wait_ended 400
  [ "$code" -eq 0 ] || { show_output; echo "lanehost ended with $code"; exit 1; }
  kill -TERM "$board_pid"
  wait "$board_pid" || true
}
# The go that has the $10 note pay the $0.75 sale (PayoutItems.txt) and its $9.25 change paid
# out, the board's scenario played; then the lane and the board stopped, their output shown.
pay_ten_for_the_item_and_stop() {
  go_on
  wait_app "pay: total \$0.75, paid \$10.00, change \$9.25; acceptors disabled, tender mode ended"
  wait_app "pay: paid out \$9.25"
  wait_board_line "scenario played"
  stop_lane_and_board
  show_output
  cat "$tree/board.txt"
}
