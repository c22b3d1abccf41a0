#!/usr/bin/env bash
# Idle cost: CPU time of the app over a measuring window (60 s by default), signed in against a
# loopback stand-in server that lists SESSIONS sessions (1000 by default). Pages measured, each with
# the window shown, and the ones marked so also minimised:
#   Discover with its rows (and minimised), each page of the lists hub, TOP 10, the VIP DJ's public
#   profile with its halo (and minimised), then a session playing with the mini player over Discover
#   and with the full player open; then, the session still playing, every page again with another
#   window active in front of the app's (the app's window inactive).
# Also reports the X server's share and the load average before and after.
# Last, the near-limit window (bench_near_limit_window: a static gradient and a 1000-row list) shown
# in the same run, as the yardstick.
# Usage: bench/idle-cpu/run.sh [path/to/sonovela [path/to/bench_near_limit_window]]
#        WINDOW_SECONDS=60, SESSIONS=1000, BENCH_DISPLAY=<number> (the first free display otherwise),
#        SHOTS=<folder> keeps a picture of every measured page, twice, a second apart,
#        WINDOW_SIZE=<w>x<h> resizes the app's window first (BENCH_SCREEN=<w>x<h>x24 for a larger screen),
#        PAGES=discover measures Discover shown only.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
# Playback needs an audio sink: a private PulseAudio with a null sink.
if [ -z "${BENCH_WITH_PULSEAUDIO:-}" ]; then
    BENCH_WITH_PULSEAUDIO=1 exec "$here/../../tests/integration/run-with-pulseaudio.sh" "$0" "$@"
fi
app="$(realpath "${1:-$here/../../build/src/sonovela}")"
near_limit="${2:-$(dirname "$app")/../bench/startup/bench_near_limit_window}"
window_seconds="${WINDOW_SECONDS:-60}"
sessions="${SESSIONS:-1000}"
shots="${SHOTS:-}"
source "$here/../support/headless_desktop.sh"
source "$here/../support/signed_in.sh"
bench_start_desktop
bench_app_environment

echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
bench_start_server --sessions "$sessions"
SONOVELA_API_BASE_URL="http://127.0.0.1:$BENCH_SERVER_PORT" "$app" >/dev/null 2>&1 &
app_pid=$!
trap 'kill $app_pid $BENCH_SERVER_PID 2>/dev/null; bench_stop_desktop' EXIT

window="$(bench_window_of "$app_pid")"
bench_sign_in "$window"
sleep 5 # the main screen and Discover's rows are up, start-up work is over
if [ -n "${WINDOW_SIZE:-}" ]; then
    xdotool windowsize --sync "$window" "${WINDOW_SIZE%x*}" "${WINDOW_SIZE#*x}"
    sleep 2
fi
read -r width height < <(xdotool getwindowgeometry --shell "$window" | awk -F= '/WIDTH|HEIGHT/ { printf "%s ", $2 }'; echo)
echo "window ${width}x${height}, ${sessions} sessions per list, ${window_seconds} s per figure"

ticks_of() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
clock_ticks="$(getconf CLK_TCK)"

# Two pictures a second apart, to see the backdrop move.
snapshot() {
    [ -n "$shots" ] || return 0
    mkdir -p "$shots"
    import -window "$window" "$shots/$1-a.png"
    sleep 1
    import -window "$window" "$shots/$1-b.png"
}

# Prints "<app %> <X server %>" of one core over the window; of the process given, or the app's.
measure() {
    local pid="${1:-$app_pid}" app_before xvfb_before
    app_before="$(ticks_of "$pid")"
    xvfb_before="$(ticks_of "$BENCH_XVFB_PID")"
    sleep "$window_seconds"
    awk -v a="$(( $(ticks_of "$pid") - app_before ))" -v x="$(( $(ticks_of "$BENCH_XVFB_PID") - xvfb_before ))" \
        -v hz="$clock_ticks" -v s="$window_seconds" \
        'BEGIN { printf "%.2f %.2f", 100 * a / (hz * s), 100 * x / (hz * s) }'
}

# Measures the page on screen: "<name> <shot name>".
measure_shown() {
    local app_share x_share
    snapshot "$2"
    read -r app_share x_share < <(measure; echo)
    printf '%-40s shown:     app %6s%% of one core, X server %s%%\n' "$1" "$app_share" "$x_share"
}

# Measures the page with the window minimised, and brings the window back.
measure_minimised() {
    local app_share x_share
    xdotool windowminimize --sync "$window"
    sleep 2
    read -r app_share x_share < <(measure; echo)
    printf '%-40s minimised: app %6s%% of one core, X server %s%%\n' "$1" "$app_share" "$x_share"
    xdotool windowactivate --sync "$window"
    sleep 2
}

# Another program's window, made active in front of the app's: the app's window is then inactive.
xmessage -geometry 240x60-0-0 -buttons "" "otra ventana" >/dev/null 2>&1 &
other_pid=$!
trap 'kill $app_pid $BENCH_SERVER_PID $other_pid 2>/dev/null; bench_stop_desktop' EXIT
# xmessage does not tell its process id to the window manager: found by its class instead.
other=""
until [ -n "$other" ]; do
    sleep 0.2
    other="$(xdotool search --onlyvisible --classname xmessage 2>/dev/null | head -1 || true)"
done
xdotool windowactivate --sync "$window"

# Measures the page with another window active, and makes the app's window active again.
measure_inactive() {
    local app_share x_share
    xdotool windowactivate --sync "$other"
    sleep 2
    read -r app_share x_share < <(measure; echo)
    printf '%-40s inactive:  app %6s%% of one core, X server %s%%\n' "$1" "$app_share" "$x_share"
    xdotool windowactivate --sync "$window"
    sleep 2
}

click() { xdotool mousemove --window "$window" "$1" "$2" click 1; }
# Lists and bars keep their content at most 720 px wide, centred.
reading_width=$(( width < 720 ? width : 720 ))
reading_inset=$(( (width - reading_width) / 2 ))
# The n-th of the four tabs at the bottom (0: Descubrir, 1: Mis Listas, 2: TOP 10, 3: Perfil).
# The bar keeps its tabs in the centred reading width (720 px at most).
open_tab() { click $(( reading_inset + reading_width * (2 * $1 + 1) / 8 )) $(( height - 28 )); sleep 3; }
# The back arrow at the start of a pushed page's title bar.
close_page() { click 28 28; sleep 2; }

measure_shown "Discover, ${sessions} rows" discover
if [ "${PAGES:-all}" = discover ]; then
    echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
    exit 0
fi
measure_minimised "Discover, ${sessions} rows"

# The lists hub: its three listener entries (64 px rows under the 56 px title bar), each a page of its own.
open_tab 1
names=("discovered list" "started list" "pending-rating list")
for entry in 0 1 2; do
    click $(( width / 2 )) $(( 56 + 32 + 64 * entry ))
    sleep 4
    measure_shown "${names[entry]}, ${sessions} rows" "list-$entry"
    close_page
done

open_tab 2
measure_shown "TOP 10" top10
# The avatar of the first card: the VIP DJ's profile.
click $(( reading_inset + 38 )) 135
sleep 5 # the profile and its picture have loaded
measure_minimised "VIP DJ profile"
measure_shown "VIP DJ profile" vip-profile
close_page
[ -z "$shots" ] || import -window "$window" "$shots/after-profile.png"

# Play Discover's first row: the mini player appears above the navigation bar.
open_tab 0
click $(( width / 2 )) $(( 56 + 44 ))
sleep 6 # the stream has started
measure_shown "playing, mini player over Discover" playing-mini
# A tap on the mini player's title opens the full player.
click $(( width / 3 )) $(( height - 56 - 40 ))
sleep 3
measure_shown "playing, full player" playing-full
measure_inactive "playing, full player"
close_page

# The session plays on behind another window, on every page; minimised first, where nothing is drawn.
measure_minimised "playing, Discover"
measure_inactive "playing, Discover"
open_tab 1
measure_inactive "playing, lists hub"
for entry in 0 1 2; do
    click $(( width / 2 )) $(( 56 + 32 + 64 * entry ))
    sleep 4
    measure_inactive "playing, ${names[entry]}"
    close_page
done
open_tab 2
measure_inactive "playing, TOP 10"
click $(( reading_inset + 38 )) 135
sleep 5
measure_inactive "playing, VIP DJ profile"
close_page
open_tab 3
measure_inactive "playing, Perfil"

kill "$app_pid"
wait "$app_pid" 2>/dev/null || true
"$near_limit" >/dev/null 2>&1 &
app_pid=$!
bench_window_of "$app_pid" >/dev/null
sleep 5
read -r app_share x_share < <(measure; echo)
printf '%-40s shown:     app %6s%% of one core, X server %s%%\n' "near-limit window" "$app_share" "$x_share"
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
