#!/usr/bin/env bash
# Set-up, build, then run every test through ctest. The tests mostly wait (on sockets,
# timers, child programs), so they run four to a core unless CTEST_PARALLEL_LEVEL says how
# many at once.
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup.sh
scripts/build.sh
cd build
ctest --output-on-failure --parallel "${CTEST_PARALLEL_LEVEL:-$(( $(nproc) * 4 ))}" --timeout 300 "$@"
