#!/usr/bin/env bash
# Start-up time, as each program reports it from its launch time (SONOVELA_BENCH_LAUNCHED_AT_NS) to
# a first frame, for three subjects started in turn in every round, so they share the load:
#   near-limit  the yardstick (bench_near_limit_window): its first frame
#   login       the app signed out: the first frame that shows the login screen
#   content     the app with a valid stored sign-in and a loopback server answering at once: the
#               first frame that shows Discover's rows (DISCOVER_ROWS of them, 1000 by default)
# Prints every run, then the median and range of each subject and the ratio of the medians.
# Usage: bench/startup/run.sh [path/to/sonovela [path/to/bench_near_limit_window]]   (RUNS=9)
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
source "$here/../support/signed_in.sh"
bench_enter_keyring_session "$@"
app="$(realpath "${1:-$here/../../build/src/sonovela}")"
near_limit="$(realpath "${2:-$(dirname "$app")/../bench/startup/bench_near_limit_window}")"
runs="${RUNS:-9}"
source "$here/../support/headless_desktop.sh"
source "$here/../support/timings.sh"
bench_prepare_signed_in "$app"

# Prints the figure a program reports on the line that starts with the given key.
time_one() {
    local key="$1"
    shift
    SONOVELA_BENCH_LAUNCHED_AT_NS="$(date +%s%N)" timeout 60 "$@" 2>/dev/null | awk -v k="$key" '$1 == k { print $2 }'
}

declare -A figures
for ((run = 1; run <= runs; run++)); do
    near="$(time_one first-frame-ms "$near_limit")"
    # Signed out: no secure store answers (bench_app_environment's unreachable bus), no request is sent.
    login="$(SONOVELA_API_BASE_URL="http://127.0.0.1:9" time_one first-login-frame-ms "$app")"
    content="$(DBUS_SESSION_BUS_ADDRESS="$BENCH_KEYRING_BUS" SONOVELA_API_BASE_URL="http://127.0.0.1:$BENCH_SERVER_PORT" \
        time_one first-content-frame-ms "$app")"
    [ -n "$near" ] && [ -n "$login" ] && [ -n "$content" ] ||
        { echo "run $run: a figure is missing (near-limit '$near', login '$login', content '$content')" >&2; exit 1; }
    echo "run $run: near-limit $near ms, login $login ms, content $content ms"
    figures[near]+="$near "
    figures[login]+="$login "
    figures[content]+="$content "
done
median_of() { tr ' ' '\n' <<<"${figures[$1]}" | grep . | bench_median_and_range | awk '{ print $2 }'; }
for subject in near login content; do
    echo "$subject: $(tr ' ' '\n' <<<"${figures[$subject]}" | grep . | bench_median_and_range) ms"
done
awk -v n="$(median_of near)" -v l="$(median_of login)" -v c="$(median_of content)" \
    'BEGIN { printf "ratio of medians to near-limit: login %.2f, content %.2f\n", l / n, c / n }'
