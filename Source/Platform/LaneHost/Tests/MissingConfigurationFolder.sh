#!/usr/bin/env bash
# lanehost ($1) given a configuration folder that is not there, a file for one, or a folder
# without a lane configuration (its feature definition missing, or a folder in its place): one
# line on standard error that names it (and the file missing), nothing on standard output,
# exit 2, and nothing written in the working folder (no capture folder, no console log).
set -euo pipefail
lanehost=$1
folder=$(mktemp -d)
trap 'rm -rf "$folder" "$folder.out" "$folder.err"' EXIT
mkdir "$folder/Bin"
: > "$folder/a file"
mkdir -p "$folder/empty" "$folder/other/TarviaFeatureDefinition.xml" "$folder/other/Lane"
for config in "$folder/nowhere" "$folder/nowhere/below" "$folder/a file" "relative/nowhere" "$folder/empty" "$folder/other"; do
  set +e
  ( cd "$folder/Bin" && exec timeout 30 "$lanehost" "$config" ) > "$folder.out" 2> "$folder.err"
  code=$?
  set -e
  said="$(cat "$folder.out" "$folder.err")"
  [ "$code" -eq 2 ] || { echo "$said"; echo "$config: exit $code, not 2"; exit 1; }
  [ ! -s "$folder.out" ] || { echo "$said"; echo "$config: standard output not empty"; exit 1; }
  [ "$(wc -l < "$folder.err")" -eq 1 ] || { echo "$said"; echo "$config: not one line"; exit 1; }
  case $config in
    *file) want="lanehost: the configuration folder $config is no folder" ;;
    */empty) want="lanehost: the configuration folder $config holds no lane configuration: TarviaFeatureDefinition.xml is not there (" ;;
    */other) want="lanehost: the configuration folder $config holds no lane configuration: TarviaFeatureDefinition.xml is no file" ;;
    *) want="lanehost: the configuration folder $config is not there (" ;;
  esac
  grep -qF "$want" "$folder.err" || { echo "$said"; echo "$config: the folder not named as \"$want\""; exit 1; }
  [ -z "$(ls -A "$folder/Bin")" ] || { ls -la "$folder/Bin"; echo "$config: left files behind"; exit 1; }
done
