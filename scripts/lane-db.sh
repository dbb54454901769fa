#!/usr/bin/env bash
# Sets up the lane database of a run folder and the data source "Lane" that reads it.
# Usage: scripts/lane-db.sh <run folder> <source folder>
# The database is checked by its tables: a missing or empty lane.db, or one that lacks a
# table, gets every table the lane needs (the scripts change nothing that is there). The
# data source files are written each run, with this folder's lane.db and the driver's
# no-create setting, so a moved run folder never reads another database and the driver
# never makes an empty one. Prints one line when it had to create anything.
# Callers export ODBCSYSINI=<run folder> and ODBCINI=<run folder>/odbc.ini.
set -euo pipefail
run=$1
src=$2
db=$run/lane.db
scripts=("$src/Shared/OptionTables.sql" "$src/Config/Lane/StorageList.sql" "$src/Config/Lane/StateActionCache.sql"
         "$src/Config/Lane/SampleLane.sql")
tables="X_OPTION_LEVELS X_OPTION_LIST StorageList StateActionCache StateTableDefinition StateCacheControl"

# The tables there, read in one start of sqlite3 (a database it cannot read has none).
present=$'\n'$(sqlite3 "$db" "SELECT name FROM sqlite_master WHERE type='table';" 2>/dev/null || true)$'\n'
missing=
for table in $tables; do
  [[ $present == *$'\n'"$table"$'\n'* ]] || missing="$missing $table"
done
if [ -n "$missing" ]; then
  echo "lane database $db: creating the tables${missing}"
  cat "${scripts[@]}" | sqlite3 -bail "$db"
fi

driver=$(ls /usr/lib/*/odbc/libsqlite3odbc.so /usr/lib/odbc/libsqlite3odbc.so 2>/dev/null | head -n 1 || true)
if [ -z "$driver" ]; then
  echo "lane database: the SQLite ODBC driver (libsqlite3odbc.so) is not installed" >&2
  exit 1
fi
printf '[LaneSQLite3]\nDriver=%s\n' "$driver" > "$run/odbcinst.ini"
printf '[Lane]\nDriver=LaneSQLite3\nDatabase=%s\nTimeout=5000\nNoCreat=1\n' "$db" > "$run/odbc.ini"
