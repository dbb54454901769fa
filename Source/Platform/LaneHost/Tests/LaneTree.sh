# Shared by the lanehost tests (sourced): a copy of the sample lane tree in a temporary
# folder, lanehost started on it, and waits on what it prints.
# Needs: $lanehost (the program) and $src (the source folder).
tree=$(mktemp -d)
pid=

# The waits below look every few milliseconds to a tenth of a second while a lane runs, and
# the copies of the tests beside each other wait most of their time: a process started at
# each look (a sleep, a pipeline) is what cost a loaded two-core machine most of its
# processor time. nap pauses inside the shell: a read, with a time-out, of a pipe that
# nobody writes to.
mkfifo "$tree/nap.fifo"
exec {nap_fd}<> "$tree/nap.fifo"
nap() {
  read -r -t "$1" -u "$nap_fd" _ || true
}
# Whether the file $1, which the lane or the board program appends to, grew since this
# wait's last look, read on a descriptor kept open for it: a wait starts its check (grep,
# awk: a process) only then, and on two cores those starts at every look were half of what
# a waiting lane test took of the processor. The first look, and every tenth, says it grew
# whatever was read, so that a file emptied behind the descriptor (it then reads nothing
# more) is still looked at; the starts that empty a file forget its descriptor (forget_looks),
# and each wait's first look starts its check (first_look).
declare -A look_fds=() looks_unread=()
grew_since_look() {
  local fd=${look_fds[$1]:-} chunk
  if [ -z "$fd" ]; then
    [ -f "$1" ] || return 0
    exec {fd}< "$1" || return 0
    look_fds[$1]=$fd
    looks_unread[$1]=0
    return 0
  fi
  if read -r -N 65536 -u "$fd" chunk || [ -n "$chunk" ]; then
    looks_unread[$1]=0
    return 0
  fi
  looks_unread[$1]=$(( ${looks_unread[$1]} + 1 ))
  [ "${looks_unread[$1]}" -ge 10 ] || return 1
  looks_unread[$1]=0
}
# A wait's first look at the file $1 starts its check: what it waits for may have come
# before, read by an earlier wait.
first_look() {
  [ -z "${look_fds[$1]:-}" ] || looks_unread[$1]=10
}
# Forgets the descriptor of the file $1 (emptied now): the next look starts its check.
forget_looks() {
  local fd=${look_fds[$1]:-}
  [ -z "$fd" ] || exec {fd}<&-
  unset "look_fds[$1]" "looks_unread[$1]"
}
# Python is started often (ports, configuration, the money checks): found once, Debian's
# interpreter (scripts/setup.sh installs it) or the one python3 names, and named first on the
# path. Through a version manager's shim each start cost 70 ms of processor time more than
# the interpreter's own.
mkdir "$tree/python-bin"
if [ -x /usr/bin/python3 ]; then
  ln -s /usr/bin/python3 "$tree/python-bin/python3"
else
  ln -s "$(python3 -c 'import sys; print(sys.executable)')" "$tree/python-bin/python3"
fi
PATH=$tree/python-bin:$PATH

# The test's own limit in microseconds of the clock, 8 s before its CTest time-out
# (LANEHOST_TEST_TIMEOUT_S, 90 s when not given): every wait ends by then at the latest and
# says what it waited for, where CTest would stop the test without a word. Each wait is
# bounded in time, not in rounds, so that a loaded machine's slow rounds do not stretch it.
test_limit_us=$(( ${EPOCHREALTIME//[.,]/} + (${LANEHOST_TEST_TIMEOUT_S:-90} - 8) * 1000000 ))
# Sets the variable named $1 to the moment $2 tenths of a second from now (times
# LANEHOST_WAIT_FACTOR, 2 in a sanitizer build), or to the test's limit when that comes first.
deadline_in() {
  local -n moment=$1
  moment=$(( ${EPOCHREALTIME//[.,]/} + $2 * ${LANEHOST_WAIT_FACTOR:-1} * 100000 ))
  [ "$moment" -le "$test_limit_us" ] || moment=$test_limit_us
}
# True while the moment $1 is still ahead.
still_before() {
  [ "${EPOCHREALTIME//[.,]/}" -lt "$1" ]
}
# The marks of the ports this test took (free_port).
port_marks=${TMPDIR:-/tmp}/lanehost-test-ports
# Removes the tree and this test's port marks; the exit calls it once it has killed what the
# test started (kill_running_jobs), so that the ports are free again. With LANEHOST_KEEP_FAILED_TREE
# set, a failed test ($1, its exit status, not 0) keeps its tree, with every run's output, the
# board's and the lane's logs, and says where: a failure seen once under load is read from them.
end_tree() {
  [ ! -d "$port_marks" ] || find "$port_marks" -maxdepth 1 -lname "$tree" -delete 2>/dev/null || true
  if [ -n "${LANEHOST_KEEP_FAILED_TREE:-}" ] && [ "${1:-0}" -ne 0 ]; then
    echo "the test's tree is kept: $tree"
    return
  fi
  rm -rf "$tree"
}
# Kills what the test started and still runs, by the shell's own list of its running jobs:
# a program that ended was reaped, and its id may be another program's by now (ids wrap at
# 32,768 on these machines), which a kill by the id kept would hit.
kill_running_jobs() {
  local running p
  running=$(jobs -pr)
  for p in $running; do
    kill -KILL "$p" 2>/dev/null || true
  done
}
trap 'status=$?; kill_running_jobs; end_tree "$status"' EXIT
mkdir -p "$tree/Bin" "$tree/Capture"
# The extract script beside the program, as run.sh puts it there: without it the capture
# thread's shell says so on lanehost's standard error, in the middle of its lines.
cp "$src/Source/Platform/TakeExtract/TakeExtract.sh" "$tree/Bin/TakeExtract.sh"
cp -r "$src/Config" "$tree/Config"
cp -r "$src/Shared" "$tree/Shared"
printf '[SystemConfig]\nSTORE_NUM=1\nPESKIDENTIFIER=1\n' > "$tree/SystemConfig.ini"
# The host link, the bridge and the device manager listen on ports free now, not on the
# shipped ones, which another lane of this machine may hold. A port the system picks (bind to
# port 0) is one of its ephemeral ports, which any connection opened before the lane binds may
# take (seen with many lanes started side by side): the ports are below that range, and each
# is marked in a folder the copies of the tests share, by a link to this test's tree, so that
# no copy beside it picks it too. The test's exit removes its marks (end_tree): a mark
# outlives its tree only when a test was killed, and one whose tree is an hour gone is cleared.
# Prints $1 such ports, in one start of Python (each start costs a loaded machine dearly).
free_ports() {
  python3 - "$port_marks" "$tree" "$1" <<'PY'
import os, random, socket, sys, time
folder, tree, wanted = sys.argv[1], sys.argv[2], int(sys.argv[3])
os.makedirs(folder, exist_ok=True)
for name in os.listdir(folder):
    mark = os.path.join(folder, name)
    try:
        if not os.path.exists(mark) and time.time() - os.lstat(mark).st_mtime > 3600:
            os.unlink(mark)
    except OSError:
        pass
first_ephemeral = int(open("/proc/sys/net/ipv4/ip_local_port_range").read().split()[0])
first = 20000 if first_ephemeral > 21000 else 1024
ports = []
for _ in range(1000):
    if len(ports) == wanted:
        break
    port = random.randrange(first, first_ephemeral)
    mark = os.path.join(folder, str(port))
    try:
        os.symlink(tree, mark)
    except FileExistsError:
        continue
    probe = socket.socket()
    try:
        probe.bind(("127.0.0.1", port))
    except OSError:
        # Another program's port: not this test's to mark.
        os.unlink(mark)
        continue
    finally:
        probe.close()
    ports.append(port)
if len(ports) < wanted:
    sys.exit("no free port below " + str(first_ephemeral))
print(" ".join(map(str, ports)))
PY
}
ports=$(free_ports 3)
read -r port bridge_port manager_port <<<"$ports"
sed -i "s|<Config Name=\"HostLinkPort\"><Value>[0-9]*</Value>|<Config Name=\"HostLinkPort\"><Value>$port</Value>|" \
  "$tree/Config/Personalizations/LaneOptions.xml"
grep -q "<Value>$port</Value>" "$tree/Config/Personalizations/LaneOptions.xml"
sed -i "s|</BehavioralConfigValues>|<Config Name=\"BridgePort\"><Value>$bridge_port</Value></Config><Config Name=\"DeviceManagerPort\"><Value>$manager_port</Value></Config></BehavioralConfigValues>|" \
  "$tree/Config/Personalizations/LaneOptions.xml"
"$src/scripts/lane-db.sh" "$tree" "$src" > /dev/null
export ODBCSYSINI=$tree ODBCINI=$tree/odbc.ini
# The lane's sound goes to Capture/LaneSound.raw and ALSA's null device (its own ALSA
# configuration), with the tones the build wrote beside the lanehost program's folder.
export ALSA_CONFIG_PATH=$tree/Config/Lane/LaneSound.conf
lane_tones=$(dirname "$(dirname "$lanehost")")/run/Sounds
[ ! -d "$lane_tones" ] || cp -r "$lane_tones" "$tree/Sounds"

# The tree's thread $1, which the creator $3 of the library $2 makes, made by the creator $5 of
# the library $4 instead.
replace_thread_creator() {
  python3 - "$tree/Config/Lane/LoadConfig.xml" "$@" <<'PY'
import re, sys
p, thread, library, creator, new_library, new_creator = sys.argv[1:7]
s = open(p).read()
s, n = re.subn(r'(<ChildThread UniqueName="' + re.escape(thread) + r'">\s*<LibraryPath>)' + re.escape(library) +
               r'(</LibraryPath>\s*<ComponentClassFactory>)' + re.escape(creator) + r'(</ComponentClassFactory>)',
               lambda m: m.group(1) + new_library + m.group(2) + new_creator + m.group(3), s)
if n != 1:
    sys.exit("no thread " + thread + " made by " + creator + " in " + p)
open(p, 'w').write(s)
PY
}

# The tree's object manager comes from the test thread library through the creator $1,
# whose shut-down delay is short; the lane's own keeps its 10 s.
use_test_object_manager() {
  replace_thread_creator ObjectManager torvik.dll CreateNewObjectManagerThread TorvikTestThreads.dll "$1"
}

# A thread of the test library under the object manager that is never done with the
# shut-down's preparation ("Holder"): the object manager's delay runs to its bound.
add_holding_thread() {
  python3 - "$tree/Config/Lane/LoadConfig.xml" <<'PY'
import sys
p = sys.argv[1]
s = open(p).read()
entry = ('<ChildThread UniqueName="Holder"><LibraryPath>TorvikTestThreads.dll</LibraryPath>'
         '<ComponentClassFactory>CreateNewHoldingThread</ComponentClassFactory>'
         '<SubSystemName>Tests</SubSystemName></ChildThread>')
marker = '<ThreadChildList UniqueName="ObjectManager">'
if marker not in s:
    sys.exit("no object manager's list in " + p)
open(p, 'w').write(s.replace(marker, marker + entry, 1))
PY
}

# Every lane of a test stops after the test library's 0.1 s, unless the script set
# $object_manager before sourcing this file: another creator of that library, or "lane"
# for the lane's own object manager and its 10 s (one test measures that stop).
[ "${object_manager:-}" = lane ] || use_test_object_manager "${object_manager:-CreateNewQuickObjectManagerThread}"

# Milliseconds since the epoch.
now_ms() {
  date +%s%3N
}

# Standard output and error of lanehost go to out.txt; the framework's own output to
# Capture/Console.log.
start_lanehost() {
  # Emptied here, not by the started process's own redirection, which may come after the
  # first wait has looked: a line of the run before would be taken for this run's.
  : > "$tree/out.txt"
  forget_looks "$tree/out.txt"
  ( cd "$tree/Bin" && exec "$lanehost" "$@" "$tree/Config" ) >> "$tree/out.txt" 2>&1 &
  pid=$!
}

# What lanehost and the framework printed, for a failing test.
show_output() {
  cat "$tree/out.txt"
  [ ! -f "$tree/Capture/Console.log" ] || { echo "--- Capture/Console.log"; tail -n 40 "$tree/Capture/Console.log"; }
}

# Waits up to 30 s for lanehost to print the text; fails if it ends first.
wait_for_line() {
  local give_up
  deadline_in give_up 300
  first_look "$tree/out.txt"
  while still_before "$give_up"; do
    ! grew_since_look "$tree/out.txt" || ! grep -qF "$1" "$tree/out.txt" || return 0
    kill -0 "$pid" 2>/dev/null || { show_output; echo "lanehost ended before it said: $1"; exit 1; }
    nap 0.1
  done
  grep -qF "$1" "$tree/out.txt" && return 0
  show_output; echo "lanehost did not say: $1"; exit 1
}

# Waits up to 30 s for lanehost to say it runs; fails if it ends first.
wait_running() {
  wait_for_line "framework running"
}

# Waits up to 30 s for the end of lanehost's status block, whatever its first line says.
wait_block() {
  wait_for_line "  stop:      Ctrl-C"
}

# Waits up to 10 s until something takes a connection on 127.0.0.1 at port $1 (bash's own
# connection, each bounded to a second: no interpreter started at every look).
wait_listening_on() {
  local give_up
  deadline_in give_up 100
  while still_before "$give_up"; do
    timeout 1 bash -c 'exec 3<> "/dev/tcp/127.0.0.1/$1"' _ "$1" 2>/dev/null && return 0
    nap 0.1
  done
  show_output; echo "nothing listens on port $1"; exit 1
}

# Fails unless lanehost printed the text.
expect() {
  grep -qF "$1" "$tree/out.txt" || { show_output; echo "missing: $1"; exit 1; }
}

# SIGTERM, and lanehost must end with exit 0.
stop_lanehost() {
  kill -TERM "$pid"
  wait_ended 250
  [ "$code" -eq 0 ] || { show_output; echo "lanehost ended with $code"; exit 1; }
}

# The host link client of the tests (HostLink.py).
export PYTHONPATH=$(dirname "${BASH_SOURCE[0]}")${PYTHONPATH:+:$PYTHONPATH}

# Waits up to $1 tenths of a second for lanehost to end; sets $code, $elapsed (whole
# seconds) and $elapsed_ms.
wait_ended() {
  local started give_up
  started=$(date +%s%N)
  deadline_in give_up "$1"
  # Looked at every 20 ms, so that $elapsed_ms is close to the stop's own time.
  while still_before "$give_up"; do
    kill -0 "$pid" 2>/dev/null || break
    nap 0.02
  done
  if kill -0 "$pid" 2>/dev/null; then
    show_output; echo "lanehost still running after $(( ($(date +%s%N) - started) / 1000000 )) ms"; exit 1
  fi
  set +e
  wait "$pid"
  code=$?
  set -e
  elapsed_ms=$(( ($(date +%s%N) - started) / 1000000 ))
  elapsed=$(( elapsed_ms / 1000 ))
}
