#!/usr/bin/env bash
# Idle cost: CPU time of the app over a measuring window (60 s by default) with nothing playing, first
# on the main screen, then on a VIP DJ's public profile (backdrop and halo animating), each with the
# window visible, then minimised. Signs in through the UI against a loopback stand-in server and
# opens the profile from the TOP 10 tab. Also reports the X server's share.
# Usage: bench/idle-cpu/run.sh [path/to/sonovela]
#        (WINDOW_SECONDS=60 by default; SCREENSHOT=file.png, PROFILE_SCREENSHOT=file.png)
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
app="${1:-$here/../../build/src/sonovela}"
window_seconds="${WINDOW_SECONDS:-60}"
source "$here/../support/headless_desktop.sh"
bench_start_desktop
bench_app_environment

exec {server_fd}< <(exec python3 "$here/../support/loopback_server.py" 2>/dev/null)
server_pid=$!
read -r port <&"$server_fd"
SONOVELA_API_BASE_URL="http://127.0.0.1:$port" "$app" >/dev/null 2>&1 &
app_pid=$!
trap 'kill $app_pid $server_pid 2>/dev/null; bench_stop_desktop' EXIT

window="$(xdotool search --sync --onlyvisible --pid "$app_pid" | head -1)"
sleep 2
xdotool windowactivate --sync "$window"
xdotool type --delay 20 "bench@example.com"
xdotool key Tab
xdotool type --delay 20 "bench-password"
xdotool key Return
sleep 5 # the main screen is up and start-up work is over
# SCREENSHOT=file.png keeps a picture of what was measured.
[ -z "${SCREENSHOT:-}" ] || import -window "$window" "$SCREENSHOT"

ticks_of() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
clock_ticks="$(getconf CLK_TCK)"

# Prints "<app %> <X server %>" of one core over the window.
measure() {
    local app_before xvfb_before
    app_before="$(ticks_of "$app_pid")"
    xvfb_before="$(ticks_of "$BENCH_XVFB_PID")"
    sleep "$window_seconds"
    awk -v a="$(( $(ticks_of "$app_pid") - app_before ))" -v x="$(( $(ticks_of "$BENCH_XVFB_PID") - xvfb_before ))" \
        -v hz="$clock_ticks" -v s="$window_seconds" \
        'BEGIN { printf "%.2f %.2f", 100 * a / (hz * s), 100 * x / (hz * s) }'
}

# Measures the page on screen, then with the window minimised, and brings the window back.
measure_page() {
    local shown_app shown_x hidden_app hidden_x
    read -r shown_app shown_x < <(measure; echo)
    echo "$1 shown:  app ${shown_app}% of one core, X server ${shown_x}% (${window_seconds} s)"
    xdotool windowminimize --sync "$window"
    sleep 2
    read -r hidden_app hidden_x < <(measure; echo)
    echo "$1 minimised:   app ${hidden_app}% of one core, X server ${hidden_x}% (${window_seconds} s)"
    xdotool windowactivate --sync "$window"
    sleep 2
}

measure_page "main screen"

# The TOP 10 tab (third of four at the bottom), then the avatar of its only card: the VIP DJ's profile.
read -r width height < <(xdotool getwindowgeometry --shell "$window" | awk -F= '/WIDTH|HEIGHT/ { printf "%s ", $2 }'; echo)
xdotool mousemove --window "$window" $(( width * 5 / 8 )) $(( height - 28 )) click 1
sleep 3
xdotool mousemove --window "$window" 38 126 click 1
sleep 5 # the profile and its picture have loaded
[ -z "${PROFILE_SCREENSHOT:-}" ] || import -window "$window" "$PROFILE_SCREENSHOT"
measure_page "VIP DJ profile"
