#!/usr/bin/env bash
# Starts the demo server on a free port in the background and prints "<process id> <base URL>"
# once it listens (the first start in a data folder also creates the demo data).
# Usage: tools/start-demo-server.sh <server executable> <data folder> <log file>
set -euo pipefail
server=$1 data_dir=$2 log=$3
mkdir -p "$data_dir"
"$server" --data-dir "$data_dir" --port 0 >"$log" 2>&1 </dev/null &
pid=$!
for _ in $(seq 1 600); do
    url="$(sed -n 's/^SONOVELA_DEMO_SERVER_URL=//p' "$log")"
    if [ -n "$url" ]; then
        echo "$pid $url"
        exit 0
    fi
    if ! kill -0 "$pid" 2>/dev/null; then
        echo "The demo server did not start:" >&2
        cat "$log" >&2
        exit 1
    fi
    sleep 0.1
done
kill "$pid" 2>/dev/null || true
echo "The demo server did not report its address in time; see $log" >&2
exit 1
