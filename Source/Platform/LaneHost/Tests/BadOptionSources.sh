#!/usr/bin/env bash
# One bad option source in the sample lane tree, named by the third argument; lanehost says
# what is wrong and where:
#   overlay     a cut option file: named with the parser's line on standard error; the lane
#               runs without it
#   boolean     a boolean option reading "banana": refused, named; its default stands
#   missing     no LaneOptions.xml: named, and the lane runs on the defaults
#   integers    whole-number options that read as no number or lie outside their range:
#               each refused, named with value and source; its default stands
#   enumeration an option whose definition lists its values ("SecurityMode") reading a
#               word it does not list: refused, named with value, source and the values
#               it takes; its default stands
#   dbrows      option-database rows with a non-XML value and with a lane number that is no
#               number: each row named by table and key; the lane runs on the others
#   definitions a cut option-definition document: the start fails naming file and line
#   backups     "BackupsKept" of the capture configuration reading "lots": named as given, with the
#               default that stands, and the backups of earlier starts (kept by 5) go: one
#               start's backup is kept, as told
#   names       option names no definition holds (a misspelt "HostLinkPrt", a made-up
#               "Zebra"): each named with its file, the misspelt one with the defined name
#               nearest to it; kept as implicit options, and the port stays the option's own
set -euo pipefail
lanehost=$1
src=$2
case_name=$3
. "$(dirname "$0")/LaneTree.sh"

case $case_name in
  overlay)
    head -c 40 "$src/Config/Personalizations/LaneOptions.xml" > "$tree/Config/Personalizations/LaneOptions.xml"
    start_lanehost --db-options
    # Without the file the lane is on the shipped ports, which another lane may hold.
    wait_block
    expect "Option file $tree/Config/Personalizations/LaneOptions.xml cannot be read"
    expect "LaneOptions.xml(line "
    expect "the lane runs without it."
    ;;
  missing)
    rm "$tree/Config/Personalizations/LaneOptions.xml"
    start_lanehost --db-options
    # Without the file the lane is on the shipped ports, which another lane may hold.
    wait_block
    expect "Option file $tree/Config/Personalizations/LaneOptions.xml is missing; the lane runs without it (its options keep their defaults)."
    ;;
  boolean)
    sed -i 's|<Config Name="EnableDebugCapture"><Value>false|<Config Name="EnableDebugCapture"><Value>banana|' \
      "$tree/Shared/Personalizations/StoreOptions.xml"
    grep -q banana "$tree/Shared/Personalizations/StoreOptions.xml"
    start_lanehost --db-options
    wait_running
    expect "Option EnableDebugCapture in $tree/Shared/Personalizations/StoreOptions.xml: the value 'banana'"
    expect "is neither a true nor a false word; its default 'false' stands."
    [ "$(grep -c "Option EnableDebugCapture" "$tree/out.txt")" -eq 1 ] || { show_output; echo "reported twice"; exit 1; }
    ;;
  integers)
    # option, bad value, why it is refused, the default that stands
    cases=(
      "HostLinkPort|abc|is not a whole number|48059"
      "BridgePort|99999|lies outside its range 1 to 65535|48060"
      "PercentChanceForSecurityCheckPerItemOnMiniLanes|lots|is not a whole number|100"
      "PercentChanceForSecurityCheckPerItemOnFullLanes|101|lies outside its range 0 to 100|100"
      "PerCentOfWeightThreshold|-1|lies outside its range 0 to 100|90"
      "NumNIBforGeneralItems|2x|is not a whole number|2")
    options=$tree/Config/Personalizations/LaneOptions.xml
    for entry in "${cases[@]}"; do
      IFS='|' read -r name value why default <<<"$entry"
      if grep -q "<Config Name=\"$name\">" "$options"; then
        sed -i "s|<Config Name=\"$name\"><Value>[^<]*</Value>|<Config Name=\"$name\"><Value>$value</Value>|" "$options"
      else
        sed -i "s|</BehavioralConfigValues>|  <Config Name=\"$name\"><Value>$value</Value></Config>\n</BehavioralConfigValues>|" "$options"
      fi
      grep -q "<Config Name=\"$name\"><Value>$value</Value>" "$options"
    done
    start_lanehost --db-options
    # The defaults are the shipped ports, which another lane of this machine may hold.
    wait_block
    for entry in "${cases[@]}"; do
      IFS='|' read -r name value why default <<<"$entry"
      # Named with the file that gave the value, as an undefined name is.
      expect "Option $name in $options: the value '$value' $why; its default '$default' stands."
    done
    # The terminal names the port that stands, listened on or held by another.
    grep -qE "^  host link: 127.0.0.1 port 48059 \(option HostLinkPort\)|HostLink cannot listen on 127.0.0.1 port 48059: " \
      "$tree/out.txt" || { show_output; echo "the port that stands is not named"; exit 1; }
    ;;
  enumeration)
    options=$tree/Config/Personalizations/LaneOptions.xml
    sed -i 's|<Config Name="SecurityMode"><Value>FULL_SECURITY|<Config Name="SecurityMode"><Value>BOGUS_SECURITY|' "$options"
    grep -q BOGUS_SECURITY "$options"
    start_lanehost --db-options
    wait_running
    expect "Option SecurityMode in $options: the value 'BOGUS_SECURITY' is not one of the values it takes (FULL_SECURITY, CUSTOMER_SPEED_MODE, CASHIER_SPEED_MODE); its default 'FULL_SECURITY' stands."
    [ "$(grep -c "Option SecurityMode" "$tree/out.txt")" -eq 1 ] || { show_output; echo "reported twice"; exit 1; }
    # The shipped words are taken without a word.
    ! grep -q "is not one of the values it takes" <<<"$(grep -v "Option SecurityMode" "$tree/out.txt")" \
      || { show_output; echo "another option refused"; exit 1; }
    ;;
  dbrows)
    sqlite3 "$tree/lane.db" "INSERT INTO X_OPTION_LEVELS VALUES (1, 'Broken', 2);
      INSERT INTO X_OPTION_LIST VALUES (1, 0, 'Broken', 'StoreName=not xml');
      INSERT INTO X_OPTION_LIST VALUES (1, 'one', 'Store', '<BehavioralConfigValues/>');"
    start_lanehost --db-options
    wait_running
    expect "Option row X_OPTION_LIST (STORE_NUM 1, LANE_NUMBER 0, OPTION_LEVEL 'Broken') skipped: its OPTION_DATA is not XML"
    expect "Option row X_OPTION_LIST (STORE_NUM 1, LANE_NUMBER 'one', OPTION_LEVEL 'Store') skipped: its lane number is no number."
    ;;
  names)
    options=$tree/Config/Personalizations/LaneOptions.xml
    sed -i "s|</BehavioralConfigValues>|<Config Name=\"HostLinkPrt\"><Value>48070</Value></Config><Config Name=\"Zebra\"><Value>1</Value></Config></BehavioralConfigValues>|" "$options"
    grep -q HostLinkPrt "$options"
    start_lanehost --db-options
    wait_running
    expect "Option HostLinkPrt in $options has no definition (did you mean HostLinkPort?): it is kept as an implicit option, which nothing checks."
    expect "Option Zebra in $options has no definition: it is kept as an implicit option, which nothing checks."
    [ "$(grep -c "Option HostLinkPrt" "$tree/out.txt")" -eq 1 ] || { show_output; echo "reported more than once"; exit 1; }
    # The shipped names are all defined.
    [ "$(grep -c "has no definition" "$tree/out.txt")" -eq 2 ] || { show_output; echo "another name reported"; exit 1; }
    expect "  host link: 127.0.0.1 port $port (option HostLinkPort)"
    ;;
  backups)
    sed -i 's|<BackupsKept>5</BackupsKept>|<BackupsKept>lots</BackupsKept>|' "$tree/Config/Lane/CaptureConfig.xml"
    grep -q "<BackupsKept>lots" "$tree/Config/Lane/CaptureConfig.xml"
    # The starts before kept five; the last run left its trace.
    for backup in BackupConfig BackupConfig.1 BackupConfig.2 BackupConfig.3 BackupConfig.4; do
      mkdir -p "$tree/Capture/$backup"
      echo "<Capture/>" > "$tree/Capture/$backup/Trace_00_00.xml"
    done
    echo "<Capture/>" > "$tree/Capture/Trace_00_00.xml"
    start_lanehost --db-options
    wait_running
    wait_for_line "Capture configuration: BackupsKept \"lots\" is not a whole number of 1 or more; its default 1 is used (one start's backup is kept)."
    # The capture thread backs the last run up as it starts, which on a loaded machine may come
    # after the running block.
    backups_kept() {
      backups=$(cd "$tree/Capture" && ls -d BackupConfig* | tr '\n' ' ')
      [ "$backups" = "BackupConfig " ]
    }
    deadline_in give_up 100
    until backups_kept || ! still_before "$give_up"; do
      sleep 0.1
    done
    backups_kept || { show_output; echo "backups kept: $backups"; exit 1; }
    ;;
  definitions)
    head -n 8 "$src/Config/Lane/ConfigDefinition.xml" > "$tree/Config/Lane/ConfigDefinition.xml"
    start_lanehost --db-options
    wait_ended 300
    [ "$code" -ne 0 ] || { show_output; echo "lanehost exited 0"; exit 1; }
    expect "lanehost: the lane's options cannot be loaded, so it does not start"
    expect "$tree/Config/Lane/ConfigDefinition.xml(line "
    ! grep -q "framework running" "$tree/out.txt"
    show_output
    exit 0
    ;;
  *)
    echo "unknown case $case_name"; exit 2 ;;
esac
show_output
# A case on the shipped ports may find them held by another lane: that run fails, with exit 1
# and the links named; any other run ends with 0.
if grep -qE "does not run as it should: (a link does|links do) not listen" "$tree/out.txt"; then
  kill -TERM "$pid"
  wait_ended 250
  [ "$code" -eq 1 ] || { show_output; echo "lanehost ended with $code, not 1"; exit 1; }
  tail -n 1 "$tree/out.txt" | grep -q "^lanehost: stopped (exit code 1): the lane never ran as it should: not every link listened"
else
  stop_lanehost
fi
