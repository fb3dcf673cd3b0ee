#!/usr/bin/env bash
# The load test of `lunovis serve` on loopback: the server started on a free
# port in a scratch directory, then wrk with CLIENTS connections for SECONDS
# mixing map and place requests (tools/web/load.lua).  Fails when any
# request failed or the server did not end cleanly on SIGTERM.
#   tools/web/load_test.sh LUNOVIS DATA_DIR [SECONDS [CLIENTS]]
set -euo pipefail

lunovis=$(realpath "$1")
data=$(realpath "$2")
seconds=${3:-30}
clients=${4:-50}
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
work=$(mktemp -d)
trap 'kill "$server" 2>/dev/null || true; rm -rf "$work"' EXIT

port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
(cd "$work" && exec "$lunovis" serve --port "$port" --data-dir "$data" 2>"$work/server.log") &
server=$!
for _ in $(seq 100); do
    grep -q "http://" "$work/server.log" 2>/dev/null && break
    sleep 0.1
done
grep -q "http://" "$work/server.log" || { cat "$work/server.log"; exit 1; }

report=$(wrk --threads 4 --connections "$clients" --duration "${seconds}s" --timeout 10s \
             --script "$here/load.lua" "http://127.0.0.1:$port/")
echo "$report"
kill -TERM "$server"
status=0
wait "$server" || status=$?
echo "server: $(grep -c ' GET ' "$work/server.log") requests logged, exit status $status"
grep -q "failed 0 " <<<"$report" && [ "$status" -eq 0 ]
