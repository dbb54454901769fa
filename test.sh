#!/usr/bin/env bash
# Set-up, build, then run every test through ctest. The tests mostly wait (on sockets,
# timers, child programs), so they run four to a core, at most 32 at once (past that the
# lanes they start crowd a large machine more than they wait), unless CTEST_PARALLEL_LEVEL
# says how many.
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup.sh
scripts/build.sh
cd build
jobs=$(( $(nproc) * 4 ))
[ "$jobs" -le 32 ] || jobs=32
ctest --output-on-failure --parallel "${CTEST_PARALLEL_LEVEL:-$jobs}" --timeout 300 "$@"
