#!/usr/bin/env bash
# Runs one test command of a sanitizer build and fails it when any process of the test wrote
# a sanitizer report: the test program itself and every program it starts (a report in a
# child reaches no exit code the test looks at, and ThreadSanitizer does not stop at one).
# Each process writes its reports to a file of its own in a folder of this run, shown
# here afterwards.
set -u
reports=$(mktemp -d "${TMPDIR:-/tmp}/sanitizer-reports.XXXXXX")
trap 'rm -rf "$reports"' EXIT
for variable in ASAN_OPTIONS TSAN_OPTIONS UBSAN_OPTIONS; do
  export "$variable=${!variable:+${!variable}:}log_path=$reports/report"
done
"$@"
code=$?
shopt -s nullglob
found=("$reports"/report.*)
if [ ${#found[@]} -gt 0 ]; then
  cat "${found[@]}" >&2
  echo "sanitizer reports from ${#found[@]} process(es) of this test (exit code $code)" >&2
  [ "$code" -ne 0 ] || code=1
fi
exit "$code"
