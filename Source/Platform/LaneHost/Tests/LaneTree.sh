# Shared by the lanehost tests (sourced): a copy of the sample lane tree in a temporary
# folder, lanehost started on it, and waits on what it prints.
# Needs: $lanehost (the program) and $src (the source folder).
tree=$(mktemp -d)
pid=
trap 'if [ -n "$pid" ]; then kill -KILL "$pid" 2>/dev/null || true; fi; rm -rf "$tree"' EXIT
mkdir -p "$tree/Bin" "$tree/Capture"
cp -r "$src/Config" "$tree/Config"
cp -r "$src/Shared" "$tree/Shared"

start_lanehost() {
  ( cd "$tree/Bin" && exec "$lanehost" "$tree/Config" ) > "$tree/out.txt" 2>&1 &
  pid=$!
}

# Waits up to 30 s for lanehost to say it runs; fails if it ends first.
wait_running() {
  for _ in $(seq 1 300); do
    grep -q "framework running" "$tree/out.txt" && return 0
    kill -0 "$pid" 2>/dev/null || { cat "$tree/out.txt"; echo "lanehost ended before it ran"; exit 1; }
    sleep 0.1
  done
  echo "lanehost did not start"; exit 1
}

# Waits up to $1 tenths of a second for lanehost to end; sets $code and $elapsed (s).
wait_ended() {
  local started=$SECONDS
  for _ in $(seq 1 "$1"); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 "$pid" 2>/dev/null; then
    cat "$tree/out.txt"; echo "lanehost still running"; exit 1
  fi
  set +e
  wait "$pid"
  code=$?
  set -e
  elapsed=$(( SECONDS - started ))
}
