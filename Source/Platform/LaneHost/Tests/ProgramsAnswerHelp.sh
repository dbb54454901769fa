#!/usr/bin/env bash
# Each program of the tree given ($@: lanehost, laneboard, bnrsim, carvell, lanetones, ostrand,
# pellwick and test.sh) answers --help and -h with its usage on standard output and exit 0, and
# a misspelt option by naming it, in an empty folder that it leaves empty (no configuration
# read, no socket served, no device opened, nothing built, no file written). The five
# programs and test.sh name it on standard error with their usage and exit 2; ostrand and
# pellwick with their "ERROR: Usage:" line on standard output and their usage error's exit
# (104, and 1120 of which a parent sees 96). pellwick's "-h" alone names no file for the
# switch it begins ("-HardwareVersionRequest"), so it is its --help.
set -euo pipefail
folder=$(mktemp -d)
trap 'rm -rf "$folder" "$folder.out" "$folder.err"' EXIT
fail() { cat "$folder.out" "$folder.err"; echo "$1"; exit 1; }
for program in "$@"; do
  name=$(basename "$program")
  for args in "--help" "-h" "--hlep" "--db-option Config"; do
    set +e
    ( cd "$folder" && exec timeout 60 "$program" $args ) > "$folder.out" 2> "$folder.err"
    code=$?
    set -e
    first=${args%% *}
    case $args in
      --help|-h)
        [ "$code" -eq 0 ] || fail "$name $args: exit $code, not 0"
        head -n 1 "$folder.out" | grep -qE "^usage: (\./)?$name " || fail "$name $args: no usage on standard output"
        [ ! -s "$folder.err" ] || fail "$name $args: standard error not empty"
        ;;
      *)
        case $name in
          ostrand|pellwick)
            if [ "$name" = ostrand ]; then want_code=104 what=selector; else want_code=96 what=switch; fi
            [ "$code" -eq "$want_code" ] || fail "$name $args: exit $code, not $want_code"
            grep -q "^ERROR: Usage: unknown $what \"$first\"" "$folder.out" || fail "$name $args: the option not named"
            [ ! -s "$folder.err" ] || fail "$name $args: standard error not empty"
            ;;
          *)
            [ "$code" -eq 2 ] || fail "$name $args: exit $code, not 2"
            grep -qxF "$name: unknown option \"$first\"" "$folder.err" || fail "$name $args: the option not named"
            grep -qE "^usage: (\./)?$name " "$folder.err" || fail "$name $args: no usage on standard error"
            [ ! -s "$folder.out" ] || fail "$name $args: standard output not empty"
            ;;
        esac
        ;;
    esac
    [ -z "$(ls -A "$folder")" ] || { ls -la "$folder"; echo "$name $args: left files behind"; exit 1; }
  done
done
