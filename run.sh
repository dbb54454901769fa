#!/usr/bin/env bash
# Set-up, build, then run the framework's main job: the lane host stand-in on a copy of the
# mini lane tree in build/run (Bin is its working folder; Capture, lane.db and your edits
# of Config are kept between runs), on simulated hardware: lanehost preloads
# libUsbBoardSim.so in place of libusb and reaches the board in the board program
# (laneboard) over a Unix socket; laneboard plays the shopper of Config/Demo/Scenario.txt
# once, and the application stand-in in lanehost answers its scans from
# Config/Demo/Items.txt and prints what the lane tells it. It runs until Ctrl-C, SIGTERM or
# SIGHUP (a closed terminal), which shut the framework down in order; the board program
# stops after it. Should the board program end first, that is told at once (its exit status
# and last lines), the lane is stopped in order, and run.sh ends with exit 1. The board's cash module keeps its memory (tubes, cassettes, dispense
# records) in build/run/CashModule.memory, so a run after a kill meets the same board;
# --fresh-board starts the module anew (full, its counts at 0), as a new module would, and
# leaves a payout in doubt or cut off by a stop to the attendant's count; --count
# <dispenser>=<cents paid> goes to lanehost (an attendant's count of a payout in doubt). The
# board's log, Capture/Board.log, holds every start of the day, as lanehost's Application.log
# does; an earlier day's lines are kept as Capture/Board.<date>.log.
set -euo pipefail
usage="usage: ./run.sh [--fresh-board] [--count <dispenser>=<cents paid>]...: builds and runs the sample lane in build/run until Ctrl-C; see the README"
fresh_board=()
counts=()
while [ $# -gt 0 ]; do
  case $1 in
    -h|--help) echo "$usage"; exit 0 ;;
    --fresh-board) fresh_board=(--fresh); shift ;;
    --count) [ $# -ge 2 ] || { echo "run.sh: --count needs <dispenser>=<cents paid>" >&2; exit 2; }
             counts+=(--count "$2"); shift 2 ;;
    *) echo "run.sh: unknown argument \"$1\"" >&2; echo "$usage" >&2; exit 2 ;;
  esac
done
# The lines that ask for an attendant's count name this script as it was started.
case $0 in
  */*) count_command=$0 ;;
  *) count_command=./$0 ;;
esac
cd "$(dirname "$0")"
src=$(pwd)
run=$src/build/run

# The lane's dispensers as lanehost reads them (Source/Platform/LaneHost/LaneDispensers.h):
# the classes of the action maps of <configuration>/Lane whose device entry in its
# DeviceConfig.xml a dispenser's creator makes. A first look as text, before anything is
# built; lanehost reads the files as XML and refuses again what this lets pass.
lane_dispensers() {
  local lane=$1/Lane entries
  entries=$(tr '\n\r\t' '   ' < "$lane/DeviceConfig.xml" 2>/dev/null | sed 's|</DeviceEntry>|\n|g' |
    sed -n 's#.*<DeviceEntry *name="\([^"]*\)".*<FactoryMethod> *[A-Za-z0-9_]*\(Dispenser\|Recycler\|NoteHandler\) *</FactoryMethod>.*#\1#p')
  cat "$lane"/*.xml 2>/dev/null | tr '\n\r\t' '   ' | sed 's|</Class>|\n|g' |
    sed -n 's|.*<Class> *<ClassName> *\([^< ]*\) *</ClassName> *<ClassFactoryName> *\([^< ]*\) *</ClassFactoryName>.*|\2 \1|p' |
    while read -r entry name; do ! grep -qxF -- "$entry" <<< "$entries" || echo "$name"; done | sort -u
}
# A count is checked as the options are, before anything is built or started: what it names
# is a dispenser of the lane's configuration (the run's copy once there is one).
if [ ${#counts[@]} -gt 0 ]; then
  config=$src/Config
  [ ! -d "$run/Config" ] || config=$run/Config
  dispensers=$(lane_dispensers "$config")
  for ((i = 1; i < ${#counts[@]}; i += 2)); do
    count=${counts[i]}
    [[ $count =~ ^([^=]+)=[0-9]+$ ]] ||
      { echo "run.sh: --count needs <dispenser>=<cents paid> (\"$count\")" >&2; echo "$usage" >&2; exit 2; }
    grep -qxF -- "${BASH_REMATCH[1]}" <<< "$dispensers" || {
      echo "run.sh: --count $count: ${BASH_REMATCH[1]} is no dispenser of the lane (its dispensers: $(paste -sd, <<< "$dispensers" | sed 's/,/, /g'))" >&2
      exit 2
    }
  done
fi

# One build/run runs one lane: the lock file is held (flock) by this script and the lanehost
# it starts for as long as the lane runs. A second start in this tree touches nothing.
mkdir -p "$run"
lock=$run/lane.lock
exec 9>>"$lock"
if ! flock -n 9; then
  holder=$(paste -sd, "$lock" | sed 's/,/, /g')
  echo "run.sh: a lane already runs in $run (${holder:-its process ids not written yet}); its files stay as they are." >&2
  echo "run.sh: stop that lane first (Ctrl-C in its terminal, or kill -TERM of its lanehost); a second lane needs a tree of its own (see the README)" >&2
  exit 1
fi
printf 'run.sh process %d\n' $$ > "$lock"

echo "run.sh: checking the Debian packages"
scripts/setup.sh
echo "run.sh: configuring the build in build/"
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
# A tree that ran .ci/run keeps CI's build settings in its cache: the lane is built as usual.
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE="${BUILD_TYPE:-RelWithDebInfo}" "${launcher[@]}" -DLANE_CI_BUILD=OFF >/dev/null
echo "run.sh: building the libraries and lanehost (the first build takes a few minutes)"
cmake --build build --parallel "${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}" --target lanehost quessa wendral laneboard UsbBoardSim LaneSoundTones

mkdir -p "$run/Bin" "$run/Capture" "$run/Extract"
# The copy of the shipped Config and Shared is yours to edit: it is replaced only when the
# shipped tree is newer, and then the old copy is kept beside it.
stamp=$run/.shipped-config
if [ ! -d "$run/Config" ] || [ ! -d "$run/Shared" ] || [ ! -f "$stamp" ]; then
  rm -rf "$run/Config" "$run/Shared"
  cp -r "$src/Config" "$run/Config"
  cp -r "$src/Shared" "$run/Shared"
  touch "$stamp"
elif [ -n "$(find "$src/Config" "$src/Shared" -newer "$stamp" -print -quit)" ]; then
  rm -rf "$run/Config.previous" "$run/Shared.previous"
  mv "$run/Config" "$run/Config.previous"
  mv "$run/Shared" "$run/Shared.previous"
  cp -r "$src/Config" "$run/Config"
  cp -r "$src/Shared" "$run/Shared"
  touch "$stamp"
  echo "run.sh: the shipped configuration is newer: build/run/Config and build/run/Shared were replaced;" \
       "the previous copies are in build/run/Config.previous and build/run/Shared.previous"
fi
cp "$src/Source/Platform/TakeExtract/TakeExtract.sh" "$run/Bin/TakeExtract.sh"
[ -f "$run/SystemConfig.ini" ] || printf '[SystemConfig]\nSTORE_NUM=1\nPESKIDENTIFIER=1\n' > "$run/SystemConfig.ini"

# The option database, the lane's tables and the data source "Lane" that reads them.
scripts/lane-db.sh "$run" "$src"
export ODBCSYSINI=$run ODBCINI=$run/odbc.ini

export LD_LIBRARY_PATH=$src/build/lib${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}

# The board program: its own output to Capture/Board.log. In a session of its own it does
# not get the terminal's Ctrl-C, so the board outlives the lane's shut-down; it is stopped
# once lanehost has ended.
board_socket=$run/board.sock
rm -f "$board_socket"
# The board log holds every start of the day, each after a line with its time, so that each
# board's ledgers are there to close the day; a board that runs past midnight tells its ledgers
# of the day that ended there, then a line with the new day's time. The lines of an earlier day
# (each line's day is that of the last such line before it; of an older log without them, the
# day it was last written) are kept under that day's date first.
# Also at the end of a run whose board has ended: a board started after midnight tells the ledgers
# the one before left of the evening under a line of that day.
board_log=$run/Capture/Board.log
keep_earlier_board_days() {
  [ -f "$board_log" ] || return 0
  awk -v today="$(date +%F)" -v day="$(date -r "$board_log" +%F)" -v capture="$run/Capture" '
    /^--- [0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9] / { day = $2 }
    { print > (day < today ? capture "/Board." day ".log.part" : capture "/Board.log.today") }' "$board_log"
  for part in "$run"/Capture/Board.*.log.part; do
    [ -f "$part" ] || continue
    cat "$part" >> "${part%.part}" && rm -f "$part"
  done
  if [ -f "$run/Capture/Board.log.today" ]; then
    mv "$run/Capture/Board.log.today" "$board_log"
  else
    rm -f "$board_log"
  fi
}
keep_earlier_board_days
if [ ${#fresh_board[@]} -gt 0 ]; then
  echo "run.sh: --fresh-board: the board starts anew (full, its counts at 0); its records no longer tell what a" \
       "payout the lane holds in doubt, or one a stop cut off, paid: the lane leaves such a payout to the attendant's" \
       "count (what each dispenser paid is in its ledgers in $board_log; then $count_command --count" \
       "<dispenser>=<cents paid>, see the README)"
fi
echo "--- $(date '+%F %T') run.sh starts the board${fresh_board:+ anew (--fresh-board)}" >> "$board_log"
board_from=$(($(wc -l < "$board_log")))
# Its standard error (a scenario line it cannot play, with the file) stays on the terminal.
setsid "$src/build/bin/laneboard" --memory "$run/CashModule.memory" "${fresh_board[@]}" "$board_socket" \
  "$run/Config/Demo/Scenario.txt" >> "$board_log" 9>&- &
board_pid=$!
printf 'laneboard process %d\n' "$board_pid" >> "$lock"
trap 'kill -TERM "$board_pid" 2>/dev/null || true' EXIT
for _ in $(seq 1 100); do
  [ -S "$board_socket" ] && break
  kill -0 "$board_pid" 2>/dev/null || { tail -n +"$board_from" "$board_log"; echo "run.sh: the board program ended"; exit 1; }
  sleep 0.05
done
echo "run.sh: the simulated board serves on $board_socket (its log: $board_log)"

# Sound: the lane's own ALSA configuration sends what it plays to Capture/LaneSound.raw and
# ALSA's null device; the build wrote the prompt tones into build/run/Sounds.
export ALSA_CONFIG_PATH=$run/Config/Lane/LaneSound.conf
# ALSA keeps the mode of a file it writes afresh: one an older run made 0600 is readable again.
[ ! -f "$run/Capture/LaneSound.raw" ] || chmod 0644 "$run/Capture/LaneSound.raw"
echo "run.sh: sound goes to $run/Capture/LaneSound.raw (16-bit mono 16000 Hz samples) and ALSA's null device"

cd "$run/Bin"
# A lanehost built with AddressSanitizer (the test build's) ends at once unless its runtime
# comes first among the preloaded libraries; the usual build links none.
sanitizer_runtime=$(ldd "$src/build/bin/lanehost" 2>/dev/null | awk '$1 ~ /^libasan\.so/ { print $3 ":"; exit }' || true)
set +e
# lanehost keeps the lock (descriptor 9) and writes its process id beside this script's.
(
  printf 'lanehost process %d\n' "$BASHPID" >> "$lock"
  LD_PRELOAD=$sanitizer_runtime$src/build/lib/libUsbBoardSim.so USB_BOARD_SIM_SOCKET=$board_socket \
    LANEHOST_COUNT_COMMAND=$count_command exec "$src/build/bin/lanehost" --db-options --application "$run/Config/Demo/Items.txt" "${counts[@]}" "$run/Config"
) &
lanehost_pid=$!
# Ctrl-C reaches lanehost itself (it takes SIGINT back); a closed terminal hangs up only this
# script, and a SIGTERM is sent to it alone: it passes both on. Either way the script waits
# for lanehost's orderly stop and ends with its exit code.
trap '' INT
trap 'kill -HUP "$lanehost_pid" 2>/dev/null || true' HUP
trap 'kill -TERM "$lanehost_pid" 2>/dev/null || true' TERM
# A line of run.sh's in the day's log of the stand-in too, with its time, so that the day's
# record says why the lane stopped: its terminal's lines are lost with the terminal.
day_line() {
  echo "$1" >&"${say_fd:-2}"
  echo "$(date '+%F %T.%3N') $1" >> "$run/Application.log" 2>/dev/null || true
}
# How a process ended, from its wait status.
ended_how() {
  if [ "$1" -gt 128 ]; then
    echo "killed by signal $(($1 - 128)), SIG$(kill -l $(($1 - 128)))"
  else
    echo "exit status $1"
  fi
}
# Whether a child has ended, reaped or not (a zombie still answers kill -0).
has_ended() {
  local state
  state=$(sed -n 's/^[^)]*) \(.\).*/\1/p' "/proc/$1/stat" 2>/dev/null || true)
  [ -z "$state" ] || [ "$state" = Z ] || [ "$state" = X ]
}
# The shell's own word for a job a signal killed would quote the whole subshell above, and it
# comes whenever the shell notices the end: from here on its standard error is closed to it, and
# run.sh's own lines go to the terminal's (descriptor 3).
exec 3>&2 2>/dev/null
say_fd=3
# The board program ending while the lane runs is told at once, with its last lines, and the
# lane is stopped in order (without its board it can take no cash nor items): the next
# ./run.sh starts both again, the board on its memory.
board_ended=
while :; do
  ended=
  if [ -z "$board_ended" ]; then
    wait -n -p ended "$lanehost_pid" "$board_pid"
  else
    wait "$lanehost_pid"
  fi
  code=$?
  if [ -z "$board_ended" ] && [ "${ended:-}" = "$board_pid" ]; then
    board_ended=$(ended_how "$code")
    day_line "run.sh: the board program (laneboard, process $board_pid) ended while the lane ran ($board_ended); its last lines ($run/Capture/Board.log):"
    tail -n 5 "$run/Capture/Board.log" 2>/dev/null | sed 's/^/  | /' >&3
    # Ended with it (a power loss, both killed): the lane is not stopped, it has ended.
    if ! has_ended "$lanehost_pid"; then
      echo "run.sh: the lane is stopped in order now; then run ./run.sh again: the board starts on its memory ($run/CashModule.memory) and the lane tells what became of a sale it cut off" >&3
      kill -TERM "$lanehost_pid" 2>/dev/null || true
    fi
    continue
  fi
  kill -0 "$lanehost_pid" 2>/dev/null || break
done
set -e
# A board program that ended with the lane, before run.sh could tell it: both ended together.
if [ -z "$board_ended" ] && [ "$code" -gt 128 ] && has_ended "$board_pid"; then
  set +e
  wait "$board_pid"
  board_ended=$(ended_how "$?")
  set -e
fi
# One account of the end, its last line saying what it was.
# A lanehost killed by another hand than run.sh's stop did not stop in order, even where
# run.sh asked it to (the kill of a power loss may land just after the board's end is seen).
if [ "$code" -gt 128 ] && [ "$code" -ne 143 ] && [ -n "$board_ended" ]; then
  day_line "run.sh: lanehost was killed (signal $((code - 128)), SIG$(kill -l $((code - 128)))) together with its board program ($board_ended), as at a power loss: the lane did not stop in order; run ./run.sh again: the board starts on its memory ($run/CashModule.memory) and the lane tells what became of a sale it cut off"
  exit "$code"
fi
if [ "$code" -gt 128 ]; then
  day_line "run.sh: lanehost was killed (signal $((code - 128)), SIG$(kill -l $((code - 128)))); the lane did not stop in order"
fi
if [ -n "$board_ended" ]; then
  echo "run.sh: the lane stopped because its board program ended ($board_ended); run ./run.sh again" >&3
  [ "$code" -ne 0 ] || code=1
  keep_earlier_board_days
  exit "$code"
fi
kill -TERM "$board_pid" 2>/dev/null || true
wait "$board_pid" 2>/dev/null || true
keep_earlier_board_days
exit "$code"
