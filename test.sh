#!/usr/bin/env bash
# Set-up, build (its output in build/build.log), then run every test through ctest. The tests mostly wait (on sockets,
# timers, child programs), so they run four to a core, at most 32 at once (past that the
# lanes they start crowd a large machine more than they wait), unless CTEST_PARALLEL_LEVEL
# says how many.
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup.sh
# The build's own lines go to build/build.log; the terminal gets how far it is, every half
# minute, and the log's end if it fails.
mkdir -p build
log=build/build.log
echo "test.sh: building the libraries, programs, tests and benchmarks in build/ (the first build takes about 35 minutes on four cores busy with other work, longer on fewer); its output goes to $log"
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
jobs=$(( $(nproc) * 4 ))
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
