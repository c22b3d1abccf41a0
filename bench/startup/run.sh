#!/usr/bin/env bash
# Start-up time: from process start to the first frame that shows the login screen, as the app
# itself reports it (SONOVELA_BENCH_LAUNCHED_AT_NS). Prints every run and the median.
# Usage: bench/startup/run.sh [path/to/sonovela]   (RUNS=9 by default)
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
app="${1:-$here/../../build/src/sonovela}"
runs="${RUNS:-9}"
source "$here/../support/headless_desktop.sh"
bench_start_desktop
bench_app_environment
# Nothing listens here: a signed-out start sends no request anyway.
export SONOVELA_API_BASE_URL="http://127.0.0.1:9"

times=()
for ((run = 1; run <= runs; run++)); do
    export SONOVELA_BENCH_LAUNCHED_AT_NS="$(date +%s%N)"
    ms="$(timeout 60 "$app" 2>/dev/null | awk '/^first-login-frame-ms/ { print $2 }')"
    [ -n "$ms" ] || { echo "run $run: no login frame reported" >&2; exit 1; }
    echo "run $run: $ms ms"
    times+=("$ms")
done
printf '%s\n' "${times[@]}" | sort -n | awk '{ v[NR] = $1 } END { m = (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2; printf "median of %d runs: %.1f ms\n", NR, m }'
