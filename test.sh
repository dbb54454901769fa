#!/usr/bin/env bash
# Set-up, build (its output in build/build.log), then run every test through ctest; --help
# says so and what it takes. The tests mostly wait (on sockets,
# timers, child programs), so they run twelve to a core, at most 32 at once (past that the
# lanes they start crowd a large machine more than they wait), unless CTEST_PARALLEL_LEVEL
# says how many. On two cores eight at once left a third of the processor idle (2,965
# test-seconds in 373 s); sixteen took 232 s and still left a fifth of it idle while the long
# lane tests waited together; 24 kept it busy and took 215 s; 32 took 240 s, and more of it.
set -euo pipefail
usage="usage: ./test.sh [ctest arguments]"
help="Installs the Debian packages the build needs (scripts/setup.sh), builds the libraries,
programs, tests and benchmarks in build/ (the output in build/build.log), then runs the
tests through ctest, twelve to a core and at most 32 at once (CTEST_PARALLEL_LEVEL sets
another number), and ends with one line: the result and the tests' log. Its arguments go
to ctest as they are (ctest --help lists them all), for instance:
  -R <regex>, --tests-regex <regex>    only the tests whose names match
  -E <regex>, --exclude-regex <regex>  not the tests whose names match
  -N, --show-only                      list the tests, run none
  --stop-on-failure                    stop at the first test that fails
  --repeat until-fail:<n>              run each test up to n times, until it fails
  -V, --verbose                        each test's output
  --help, -h                           this text"
for arg in "$@"; do
  case $arg in
    -h|--help) echo "$usage"; echo "$help"; exit 0 ;;
  esac
done
cd "$(dirname "$0")"
scripts/setup.sh

# ctest passes over an option it does not know: a misspelt one would cost the whole build and
# then run every test. Each argument that begins with "-" must be one of ctest --help's
# options (a value after an option that takes one is passed as it is).
ctest_options=$(ctest --help | grep -E '^  -' | grep -oE '(^|[ ,])-{1,2}[A-Za-z][-A-Za-z0-9_]*(\[?=?<[^>]*>|\[=[^]]*\])?( <[^>]*>)?')
takes_value=""
for arg in "$@"; do
  if [ -n "$takes_value" ]; then
    takes_value=""
    continue
  fi
  case $arg in
    -*) ;;
    *) continue ;;
  esac
  name=${arg%%=*}
  line=$(printf '%s\n' "$ctest_options" | grep -E "(^|[ ,])${name}(\[|=| |$)" | head -n 1 || true)
  if [ -z "$line" ] && [[ $arg =~ ^-j[0-9]+$ ]]; then
    continue
  fi
  if [ -z "$line" ]; then
    echo "test.sh: unknown option \"$arg\"" >&2
    echo "test.sh: its arguments go to ctest, and ctest --help lists the options it knows" >&2
    echo "$usage" >&2
    exit 2
  fi
  # An option shown with a value ("-R <regex>") takes the next argument, unless given as name=value.
  if [[ $line == *" <"* ]] && [ "$name" = "$arg" ]; then
    takes_value=yes
  fi
done
# The build's own lines go to build/build.log; the terminal gets how far it is, every half
# minute, and the log's end if it fails.
mkdir -p build
log=build/build.log
echo "test.sh: building the libraries, programs, tests and benchmarks in build/ (the first build takes about 8 minutes on four cores busy with other work, longer on fewer); its output goes to $log"
scripts/build.sh > "$log" 2>&1 &
build_pid=$!
ticks=0
while kill -0 "$build_pid" 2>/dev/null; do
  sleep 1
  ticks=$((ticks + 1))
  if [ $((ticks % 30)) -eq 0 ]; then
    step=$(grep -o '^\[[0-9]*/[0-9]*\]' "$log" | tail -n 1 || true)
    echo "test.sh: still building (${step:-configuring}, $((ticks / 60)) min $((ticks % 60)) s so far; $log)"
  fi
done
if ! wait "$build_pid"; then
  tail -n 40 "$log"
  echo "test.sh: the build failed; its whole output is in $log" >&2
  exit 1
fi
echo "test.sh: built; running the tests"
cd build
jobs=$(( $(nproc) * 12 ))
[ "$jobs" -le 32 ] || jobs=32
# The last line is the result and where the tests' log is; the exit code is ctest's.
summary=Testing/Temporary/test.sh-summary.txt
mkdir -p Testing/Temporary
set +e
ctest --output-on-failure --parallel "${CTEST_PARALLEL_LEVEL:-$jobs}" --timeout 300 "$@" | tee "$summary"
code=${PIPESTATUS[0]}
set -e
result=$(grep -E "^[0-9]+% tests passed" "$summary" | tail -n 1 || true)
rm -f "$summary"
if [ "$code" -eq 0 ]; then
  echo "test.sh: passed: ${result:-no test ran}; the tests' log is build/Testing/Temporary/LastTest.log"
else
  echo "test.sh: FAILED (exit code $code): ${result:-ctest did not run the tests}; the tests' log is build/Testing/Temporary/LastTest.log" >&2
fi
exit "$code"
