#!/usr/bin/env bash
# Start-up time, as each program reports it from its launch time (SONOVELA_BENCH_LAUNCHED_AT_NS) to
# a first frame, for three subjects started in turn in every round, so they share the load:
#   near-limit  the yardstick (bench_near_limit_window): its first frame
#   login       the app signed out: the first frame that shows the login screen
#   content     the app with a valid stored sign-in and a loopback server answering at once: the
#               first frame that shows Discover's rows (DISCOVER_ROWS of them, 1000 by default)
# Prints every run, then the median and range of each subject and the ratio of the medians.
# BEFORE=path/to/another/sonovela (the build before a change) adds its login and content starts to
# every round, in turns of order with the first one's, so the two builds share the same moments of
# load: separate runs of the two moved by more than a change is worth.
# Usage: bench/startup/run.sh [path/to/sonovela [path/to/bench_near_limit_window]]   (RUNS=9, BEFORE)
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
source "$here/../support/signed_in.sh"
bench_enter_keyring_session "$@"
app="$(realpath "${1:-$here/../../build/src/sonovela}")"
near_limit="$(realpath "${2:-$(dirname "$app")/../bench/startup/bench_near_limit_window}")"
runs="${RUNS:-9}"
source "$here/../support/headless_desktop.sh"
source "$here/../support/timings.sh"
before="${BEFORE:+$(realpath "$BEFORE")}"
bench_prepare_signed_in "$app"

# Prints the figure a program reports on the line that starts with the given key.
time_one() {
    local key="$1"
    shift
    SONOVELA_BENCH_LAUNCHED_AT_NS="$(date +%s%N)" timeout 60 "$@" 2>/dev/null | awk -v k="$key" '$1 == k { print $2 }'
}

# Starts the given app signed out, then signed in; records its figures under the given suffix.
time_app() {
    local program="$1" suffix="$2" login content
    # Signed out: no secure store answers (bench_app_environment's unreachable bus), no request is sent.
    login="$(SONOVELA_API_BASE_URL="http://127.0.0.1:9" time_one first-login-frame-ms "$program")"
    content="$(DBUS_SESSION_BUS_ADDRESS="$BENCH_KEYRING_BUS" SONOVELA_API_BASE_URL="http://127.0.0.1:$BENCH_SERVER_PORT" \
        time_one first-content-frame-ms "$program")"
    [ -n "$login" ] && [ -n "$content" ] ||
        { echo "run $run: a figure of $program is missing (login '$login', content '$content')" >&2; exit 1; }
    figures[login$suffix]+="$login "
    figures[content$suffix]+="$content "
    line+=", login$suffix $login ms, content$suffix $content ms"
}

declare -A figures
subjects="near login content"
[ -z "$before" ] || subjects+=" login-before content-before"
for ((run = 1; run <= runs; run++)); do
    near="$(time_one first-frame-ms "$near_limit")"
    [ -n "$near" ] || { echo "run $run: the near-limit figure is missing" >&2; exit 1; }
    figures[near]+="$near "
    line="run $run: near-limit $near ms"
    if [ -z "$before" ]; then
        time_app "$app" ""
    elif ((run % 2)); then
        time_app "$app" ""
        time_app "$before" "-before"
    else
        time_app "$before" "-before"
        time_app "$app" ""
    fi
    echo "$line"
done
median_of() { tr ' ' '\n' <<<"${figures[$1]}" | grep . | bench_median_and_range | awk '{ print $2 }'; }
for subject in $subjects; do
    echo "$subject: $(tr ' ' '\n' <<<"${figures[$subject]}" | grep . | bench_median_and_range) ms"
done
for subject in $subjects; do
    [ "$subject" = near ] || echo "$subject $(median_of "$subject")"
done | awk -v n="$(median_of near)" '{ ratios = ratios sep $1 " " sprintf("%.2f", $2 / n); sep = ", " }
    END { print "ratio of medians to near-limit: " ratios }'
