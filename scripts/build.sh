#!/usr/bin/env bash
# Configures and builds the tree in ./build (Release with debug info unless BUILD_TYPE says otherwise),
# with as many jobs as CMAKE_BUILD_PARALLEL_LEVEL says (the core count without it).
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${BUILD_DIR:-build}
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
# CI asks for its own build through CMAKE_ARGS each time; any other call builds the usual one,
# whatever an earlier CI run left in the cache.
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE="${BUILD_TYPE:-RelWithDebInfo}" "${launcher[@]}" -DLANE_CI_BUILD=OFF ${CMAKE_ARGS:-} >/dev/null
cmake --build "$build_dir" --parallel "${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}"
