#!/usr/bin/env bash
# An attendant's count is checked with the options: lanehost and ./run.sh refuse a count whose
# name is no dispenser of the lane ("Foo", a misspelt "NoteOt") or that is no count, naming
# it and the dispensers, with exit 2, before anything is loaded, built or started; the names
# the lane's configuration gives (CoinOut, NoteOut) pass that check.
set -euo pipefail
. "$(dirname "$0")/RunShTree.sh"

: > "$tree/Items.txt"
for count in Foo=5 NoteOt=200 NoteOut=2.50; do
  case $count in
    *.*) lanehost_says="lanehost: --count needs <dispenser>=<cents paid> (\"$count\")"
         runsh_says="run.sh: --count needs <dispenser>=<cents paid> (\"$count\")" ;;
    *) lanehost_says="lanehost: --count $count: ${count%%=*} is no dispenser of the lane (its dispensers: CoinOut, NoteOut)"
       runsh_says="run.sh: --count $count: ${count%%=*} is no dispenser of the lane (its dispensers: CoinOut, NoteOut)" ;;
  esac
  before=$(find "$tree/Bin" "$tree/Config" -newer "$tree/Items.txt" | wc -l)
  set +e
  ( cd "$tree/Bin" && exec timeout 60 "$lanehost" --application "$tree/Items.txt" --count CoinOut=25 --count "$count" \
      "$tree/Config" ) > "$tree/out.txt" 2>&1
  code=$?
  set -e
  [ "$code" -eq 2 ] || { cat "$tree/out.txt"; echo "lanehost --count $count: exit $code, not 2"; exit 1; }
  grep -qxF -- "$lanehost_says" "$tree/out.txt" || { cat "$tree/out.txt"; echo "lanehost did not name the count"; exit 1; }
  ! grep -q "framework" "$tree/out.txt" || { cat "$tree/out.txt"; echo "lanehost loaded the lane"; exit 1; }
  [ "$(find "$tree/Bin" "$tree/Config" -newer "$tree/Items.txt" | wc -l)" -eq "$before" ] ||
    { find "$tree/Bin" "$tree/Config" -newer "$tree/Items.txt"; echo "lanehost --count $count wrote files"; exit 1; }
  # run.sh says it before its set-up and build (its cmake here a stand-in that would run on).
  set +e
  PATH=$top/stubs:$PATH timeout 60 "$top/run.sh" --count "$count" > "$tree/out.txt" 2>&1
  code=$?
  set -e
  [ "$code" -eq 2 ] || { cat "$tree/out.txt"; echo "run.sh --count $count: exit $code, not 2"; exit 1; }
  grep -qxF -- "$runsh_says" "$tree/out.txt" || { cat "$tree/out.txt"; echo "run.sh did not name the count"; exit 1; }
  ! grep -q "checking the Debian packages" "$tree/out.txt" || { cat "$tree/out.txt"; echo "run.sh went on"; exit 1; }
  [ ! -e "$run/lane.lock" ] || { echo "run.sh --count $count took the run's lock"; exit 1; }
done
# Device entries cut off before the dispensers': the count is refused for that, naming the
# file and where it breaks, not taken for a name that is no dispenser.
devices=$tree/Config/Lane/DeviceConfig.xml
cp "$devices" "$tree/DeviceConfig.xml"
head -n "$(grep -n 'name="CashNoteOut"' "$tree/DeviceConfig.xml" | cut -d: -f1)" "$tree/DeviceConfig.xml" | head -c -60 > "$devices"
set +e
( cd "$tree/Bin" && exec timeout 60 "$lanehost" --application "$tree/Items.txt" --count NoteOut=200 "$tree/Config" ) \
  > "$tree/out.txt" 2>&1
code=$?
set -e
cp "$tree/DeviceConfig.xml" "$devices"
[ "$code" -eq 2 ] || { cat "$tree/out.txt"; echo "lanehost on cut device entries: exit $code, not 2"; exit 1; }
grep -qx -- "lanehost: --count refused: the lane's dispensers cannot be read from $tree/Config: Lane/DeviceConfig.xml: no well-formed XML: line [0-9]*, column [0-9]*: .*" \
  "$tree/out.txt" || { cat "$tree/out.txt"; echo "lanehost did not say why the count cannot be checked"; exit 1; }
! grep -q "framework" "$tree/out.txt" || { cat "$tree/out.txt"; echo "lanehost loaded the lane"; exit 1; }
# The lane's own names pass: the lane starts.
start_lanehost --application "$tree/Items.txt" --count CoinOut=25 --count NoteOut=200
wait_running
kill -TERM "$pid"
wait_ended 400
[ "$code" -eq 0 ] || { show_output; echo "lanehost ended with $code"; exit 1; }
pid=
