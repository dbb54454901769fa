#!/usr/bin/env bash
# Each program of the tree given ($@: lanehost, laneboard, bnrsim, carvell) answers --help with
# its usage on standard output and exit 0, and a misspelt option with its name on standard
# error and exit 2, in an empty folder that it leaves empty (no configuration read, no
# socket served, no file written).
set -euo pipefail
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
for program in "$@"; do
  name=$(basename "$program")
  for args in "--help" "-h" "--hlep" "--db-option Config"; do
    set +e
    ( cd "$folder" && exec timeout 10 "$program" $args ) > "$folder.out" 2> "$folder.err"
    code=$?
    set -e
    said="$(cat "$folder.out" "$folder.err")"
    case $args in
      --help|-h)
        [ "$code" -eq 0 ] || { echo "$said"; echo "$name $args: exit $code, not 0"; exit 1; }
        head -n 1 "$folder.out" | grep -q "^usage: $name " || { echo "$said"; echo "$name $args: no usage on standard output"; exit 1; }
        [ ! -s "$folder.err" ] || { echo "$said"; echo "$name $args: standard error not empty"; exit 1; }
        ;;
      *)
        first=${args%% *}
        [ "$code" -eq 2 ] || { echo "$said"; echo "$name $args: exit $code, not 2"; exit 1; }
        grep -qxF "$name: unknown option \"$first\"" "$folder.err" || { echo "$said"; echo "$name $args: the option not named"; exit 1; }
        grep -q "^usage: $name " "$folder.err" || { echo "$said"; echo "$name $args: no usage on standard error"; exit 1; }
        [ ! -s "$folder.out" ] || { echo "$said"; echo "$name $args: standard output not empty"; exit 1; }
        ;;
    esac
    [ -z "$(ls -A "$folder")" ] || { ls -la "$folder"; echo "$name $args: left files behind"; exit 1; }
  done
done
rm -f "$folder.out" "$folder.err"
