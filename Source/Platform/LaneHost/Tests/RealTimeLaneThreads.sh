#!/usr/bin/env bash
# lanehost on a copy of the sample lane tree and the option "RealTimeLaneThreads": without it
# no thread of the lane runs at a real-time policy; with it the lane's device, security-module,
# link and comm threads run round-robin (the others not) under a bound of the process's
# real-time CPU; where the system refuses (no CAP_SYS_NICE), one line says so and the lane
# runs at normal priority. Each run ends with SIGTERM and exit 0.
# Arguments: the lanehost program and the source folder.
set -euo pipefail
lanehost=$1
src=$2
. "$(dirname "$0")/LaneTree.sh"
refusal="real-time lane threads refused by the system (Operation not permitted, for "

# How many of the process's threads run at the round-robin policy, and how many there are
# (the policy is field 41 of a task's stat, the 39th after the name's closing bracket).
rr_threads() {
  local n=0 stat
  for stat in /proc/"$pid"/task/*/stat; do
    [ "$(sed -E 's/^.*\) //' "$stat" 2>/dev/null | cut -d' ' -f39)" = 2 ] && n=$((n + 1))
  done
  echo "$n"
}
all_threads() { ls /proc/"$pid"/task | wc -l; }
stop_lanehost() {
  kill -TERM "$pid"
  wait_ended 150
  [ "$code" -eq 0 ] || { show_output; echo "lanehost ended with $code"; exit 1; }
}

start_lanehost
wait_running
[ "$(rr_threads)" -eq 0 ] || { echo "real-time threads without the option"; exit 1; }
stop_lanehost

sed -i 's|</BehavioralConfigValues>|<Config Name="RealTimeLaneThreads"><Value>true</Value></Config></BehavioralConfigValues>|' \
  "$tree/Config/Personalizations/LaneOptions.xml"
start_lanehost
wait_running
on_time=$(rr_threads)
threads=$(all_threads)
echo "with the option: $on_time of $threads threads round-robin"
[ "$on_time" -ge 3 ] && [ "$on_time" -lt "$threads" ] || { show_output; echo "not the lane's threads on time"; exit 1; }
grep -qE "^Max realtime timeout +500000 +2000000 +us" /proc/"$pid"/limits || { cat /proc/"$pid"/limits; exit 1; }
! grep -qF "$refusal" "$tree/out.txt"
stop_lanehost

# Refused: the lane started without the right to a real-time priority.
: > "$tree/out.txt"
( cd "$tree/Bin" && exec setpriv --bounding-set -sys_nice --inh-caps -sys_nice "$lanehost" "$tree/Config" ) \
  >> "$tree/out.txt" 2>&1 &
pid=$!
wait_running
[ "$(rr_threads)" -eq 0 ] || { echo "real-time threads though refused"; exit 1; }
[ "$(grep -cF "$refusal" "$tree/out.txt")" -eq 1 ] || { show_output; echo "not one line of the refusal"; exit 1; }
stop_lanehost
grep -q "lanehost: stopped (exit code 0)" "$tree/out.txt"
