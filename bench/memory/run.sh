#!/usr/bin/env bash
# Memory: the proportional set size (Pss of /proc/<pid>/smaps_rollup) of the app signed in on
# Discover with DISCOVER_ROWS rows (1000 by default), beside the near-limit window
# (bench_near_limit_window), each read SETTLE_SECONDS (5) after its window is shown. The two are
# started in turn in every round. Prints every run, the median and range of each and their ratio.
# MAPPINGS=N also prints each subject's N largest mappings by Pss (first round only).
# Usage: bench/memory/run.sh [path/to/sonovela [path/to/bench_near_limit_window]]   (RUNS=3)
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
source "$here/../support/signed_in.sh"
bench_enter_keyring_session "$@"
app="$(realpath "${1:-$here/../../build/src/sonovela}")"
near_limit="$(realpath "${2:-$(dirname "$app")/../bench/startup/bench_near_limit_window}")"
runs="${RUNS:-3}"
settle_seconds="${SETTLE_SECONDS:-5}"
source "$here/../support/headless_desktop.sh"
source "$here/../support/timings.sh"
bench_start_desktop
keyring_bus="$DBUS_SESSION_BUS_ADDRESS"
bench_app_environment
export DBUS_SESSION_BUS_ADDRESS="$keyring_bus"
bench_start_server --discover-rows "${DISCOVER_ROWS:-1000}"
export SONOVELA_API_BASE_URL="http://127.0.0.1:$BENCH_SERVER_PORT"
trap 'kill $BENCH_SERVER_PID 2>/dev/null; bench_stop_desktop' EXIT
bench_store_sign_in "$app"

# Prints the mappings of a process summed by file (anonymous memory by its kind), largest first.
largest_mappings() {
    awk '/^[0-9a-f]+-[0-9a-f]+ / { name = ($6 == "" ? "[anonymous]" : $6) } /^Pss:/ { pss[name] += $2 }
         END { for (n in pss) printf "%8.1f MiB  %s\n", pss[n] / 1024, n }' "/proc/$1/smaps" | sort -rn | head -"$2"
}

# Starts a program, waits for its window and the settling time, prints its Pss in MiB, stops it.
pss_of() {
    local pid mib
    "$@" >/dev/null 2>&1 &
    pid=$!
    xdotool search --sync --onlyvisible --pid "$pid" >/dev/null
    sleep "$settle_seconds"
    mib="$(awk '/^Pss:/ { printf "%.1f", $2 / 1024 }' "/proc/$pid/smaps_rollup")"
    [ "${MAPPINGS:-0}" -eq 0 ] || [ "$run" -gt 1 ] || largest_mappings "$pid" "$MAPPINGS" >&2
    kill "$pid"
    wait "$pid" 2>/dev/null || true
    echo "$mib"
}

near_all=()
app_all=()
for ((run = 1; run <= runs; run++)); do
    near="$(pss_of "$near_limit")"
    signed_in="$(pss_of "$app")"
    echo "run $run: near-limit $near MiB, Sonovela on Discover $signed_in MiB"
    near_all+=("$near")
    app_all+=("$signed_in")
done
near_summary="$(printf '%s\n' "${near_all[@]}" | bench_median_and_range)"
app_summary="$(printf '%s\n' "${app_all[@]}" | bench_median_and_range)"
echo "near-limit: $near_summary MiB"
echo "Sonovela:   $app_summary MiB"
awk -v n="$(awk '{ print $2 }' <<<"$near_summary")" -v a="$(awk '{ print $2 }' <<<"$app_summary")" \
    'BEGIN { printf "ratio of medians: %.2f\n", a / n }'
