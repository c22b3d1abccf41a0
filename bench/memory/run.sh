#!/usr/bin/env bash
# Memory: the proportional set size (Pss of /proc/<pid>/smaps_rollup) of the app signed in on
# Discover with DISCOVER_ROWS rows (1000 by default), beside the near-limit window
# (bench_near_limit_window), each read SETTLE_SECONDS (5) after its window is shown. The two are
# started in turn in every round. Prints every run, the median and range of each and their ratio.
# Pss charges each shared library page to all the processes that map it, so it falls when other
# programs of the machine use the same libraries; Rss (each page counted in full) is printed beside
# it as the figure other programs do not move.
# BENCH_LOG=file keeps the programs' error output. MAPPINGS=N also prints each subject's N largest mappings by Pss (first round only).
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
bench_prepare_signed_in "$app"
export DBUS_SESSION_BUS_ADDRESS="$BENCH_KEYRING_BUS"
export SONOVELA_API_BASE_URL="http://127.0.0.1:$BENCH_SERVER_PORT"

# Prints the mappings of a process summed by file (anonymous memory by its kind), largest first.
largest_mappings() {
    awk '/^[0-9a-f]+-[0-9a-f]+ / { name = ($6 == "" ? "[anonymous]" : $6) } /^Pss:/ { pss[name] += $2 }
         END { for (n in pss) printf "%8.1f MiB  %s\n", pss[n] / 1024, n }' "/proc/$1/smaps" | sort -rn | head -"$2"
}

# Starts a program, waits for its window and the settling time, prints "<Pss> <Rss>" in MiB, stops it.
pss_of() {
    local pid mib
    "$@" >/dev/null 2>>"${BENCH_LOG:-/dev/null}" &
    pid=$!
    bench_window_of "$pid" >/dev/null
    sleep "$settle_seconds"
    mib="$(awk '/^Pss:/ { p = $2 } /^Rss:/ { r = $2 } END { printf "%.1f %.1f", p / 1024, r / 1024 }' \
        "/proc/$pid/smaps_rollup")"
    [ "${MAPPINGS:-0}" -eq 0 ] || [ "$run" -gt 1 ] || largest_mappings "$pid" "$MAPPINGS" >&2
    kill "$pid"
    wait "$pid" 2>/dev/null || true
    echo "$mib"
}

near_pss=() near_rss=() app_pss=() app_rss=()
for ((run = 1; run <= runs; run++)); do
    read -r near_p near_r < <(pss_of "$near_limit")
    read -r app_p app_r < <(pss_of "$app")
    [ -n "$app_r" ] || { echo "run $run: the app did not stay up" >&2; exit 1; }
    echo "run $run: Pss near-limit $near_p MiB, Sonovela on Discover $app_p MiB; Rss $near_r and $app_r MiB"
    near_pss+=("$near_p") near_rss+=("$near_r") app_pss+=("$app_p") app_rss+=("$app_r")
done
summary() { printf '%s\n' "$@" | bench_median_and_range; }
median() { summary "$@" | awk '{ print $2 }'; }
echo "Pss near-limit: $(summary "${near_pss[@]}") MiB"
echo "Pss Sonovela:   $(summary "${app_pss[@]}") MiB"
echo "Rss near-limit: $(summary "${near_rss[@]}") MiB"
echo "Rss Sonovela:   $(summary "${app_rss[@]}") MiB"
awk -v np="$(median "${near_pss[@]}")" -v ap="$(median "${app_pss[@]}")" \
    -v nr="$(median "${near_rss[@]}")" -v ar="$(median "${app_rss[@]}")" \
    'BEGIN { printf "ratio of medians: Pss %.2f, Rss %.2f\n", ap / np, ar / nr }'
