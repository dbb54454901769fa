#!/usr/bin/env bash
# Set-up, build, then run the framework's main job: the lane host stand-in on a copy of the
# sample lane tree in build/run (Bin is its working folder; Capture is kept between runs).
# It runs until Ctrl-C or SIGTERM, which shuts the framework down in order.
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup.sh
scripts/build.sh

src=$(pwd)
run=$src/build/run
mkdir -p "$run/Bin" "$run/Capture" "$run/Extract"
rm -rf "$run/Config" "$run/Shared"
cp -r "$src/Config" "$run/Config"
cp -r "$src/Shared" "$run/Shared"
cp "$src/Source/Platform/TakeExtract/TakeExtract.sh" "$run/Bin/TakeExtract.sh"
[ -f "$run/SystemConfig.ini" ] || printf '[SystemConfig]\nSTORE_NUM=1\nPESKIDENTIFIER=1\n' > "$run/SystemConfig.ini"

# The option database and the data source "Lane" that reads it, made once.
if [ ! -f "$run/lane.db" ]; then
  sqlite3 "$run/lane.db" < "$src/Shared/OptionTables.sql"
fi
driver=$(ls /usr/lib/*/odbc/libsqlite3odbc.so /usr/lib/odbc/libsqlite3odbc.so 2>/dev/null | head -n 1 || true)
[ -f "$run/odbcinst.ini" ] || printf '[LaneSQLite3]\nDriver=%s\n' "$driver" > "$run/odbcinst.ini"
[ -f "$run/odbc.ini" ] || printf '[Lane]\nDriver=LaneSQLite3\nDatabase=%s/lane.db\nTimeout=5000\n' "$run" > "$run/odbc.ini"
export ODBCSYSINI=$run ODBCINI=$run/odbc.ini

export LD_LIBRARY_PATH=$src/build/lib${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}
cd "$run/Bin"
exec "$src/build/bin/lanehost" --db-options "$run/Config"
