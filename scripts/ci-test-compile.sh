#!/usr/bin/env bash
# CI's compile of the tests' own code and the benchmarks (-DLANE_CI_BUILD=ON): the command
# CMake gives for GCC ([launcher...] <GCC> <options>), run by clang++ at -O0, which took about a
# third less of the processor there than GCC with its precompiled header. The options
# only GCC knows are left out; the code under test keeps GCC.
# Usage (CMake's launcher): ci-test-compile.sh <clang++> <GCC> [launcher...] <GCC> <options>...
set -euo pipefail
clang=$1
gcc=$2
shift 2
launcher=()
while [ $# -gt 0 ] && [ "$1" != "$gcc" ]; do
  launcher+=("$1")
  shift
done
[ $# -gt 0 ] || { echo "ci-test-compile.sh: no $gcc in the command" >&2; exit 2; }
shift
options=()
header=no
output=
previous=
for option in "$@"; do
  case $option in
    --param=ggc-*|-Wno-subobject-linkage) ;;
    *) options+=("$option") ;;
  esac
  [ "$previous $option" != "-x c++-header" ] || header=yes
  [ "$previous" != -o ] || output=$option
  previous=$option
done
# A precompiled header is made from its header, which the command also names with -include:
# clang++ would take the one an earlier build left beside it for that header.
if [ "$header" = yes ] && [ -n "$output" ]; then
  rm -f "$output"
fi
exec "${launcher[@]}" "$clang" -Wno-unknown-warning-option "${options[@]}"
