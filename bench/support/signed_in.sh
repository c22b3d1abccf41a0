# Sourced by the benchmarks that sign in against the loopback stand-in server: through the UI, or
# once beforehand into a private D-Bus session with an unlocked GNOME Keyring, so the app starts
# signed in. Needs headless_desktop.sh sourced and its desktop started for the sign-in.
bench_support="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"

# Runs the calling script again inside its own D-Bus session and keyring (a throw-away HOME).
# Call it first, with the script's arguments.
bench_enter_keyring_session() {
    [ -n "${SONOVELA_KEYRING_SESSION:-}" ] ||
        exec "$bench_support/../../tests/integration/run-with-keyring.sh" "$0" "$@"
}

# Starts loopback_server.py with the given options; sets BENCH_SERVER_PORT and BENCH_SERVER_PID.
bench_start_server() {
    exec {bench_server_fd}< <(exec python3 "$bench_support/loopback_server.py" "$@" 2>/dev/null)
    BENCH_SERVER_PID=$!
    read -r BENCH_SERVER_PORT <&"$bench_server_fd"
}

# Prints the first visible window of a process once it has one. Polls: xdotool's own --sync wait
# gives up when another program's window goes away during its search.
bench_window_of() {
    local window=""
    until [ -n "$window" ]; do
        sleep 0.2
        window="$(xdotool search --onlyvisible --pid "$1" 2>/dev/null | head -1 || true)"
    done
    echo "$window"
}

# Types the stand-in server's credentials into the login screen shown in the given window.
bench_sign_in() {
    sleep 2
    xdotool windowactivate --sync "$1"
    xdotool type --delay 20 "bench@example.com"
    xdotool key Tab
    xdotool type --delay 20 "bench-password"
    xdotool key Return
}

# Signs in once through the UI of the given app, so the keyring holds a valid stored sign-in, and
# quits it. Uses the server started by bench_start_server.
bench_store_sign_in() {
    local app_pid window
    SONOVELA_API_BASE_URL="http://127.0.0.1:$BENCH_SERVER_PORT" "$1" >/dev/null 2>&1 &
    app_pid=$!
    window="$(bench_window_of "$app_pid")"
    bench_sign_in "$window"
    sleep 3 # the tokens are stored before the main screen comes up
    # Through the keyboard of the active window (XTEST), not sent to the window: the app quits on the
    # press, and the releases sent after it to the window already gone would fail with BadWindow.
    xdotool windowactivate --sync "$window" key ctrl+q
    wait "$app_pid" || true
}

# The set-up of a signed-in benchmark: the desktop, the stand-in server with DISCOVER_ROWS sessions
# (1000 by default) and one sign-in through the given app stored in the keyring. Sets
# BENCH_KEYRING_BUS (the bus the app must be given to start signed in); the desktop and the server
# stop on exit.
bench_prepare_signed_in() {
    bench_start_desktop
    BENCH_KEYRING_BUS="$DBUS_SESSION_BUS_ADDRESS"
    bench_app_environment
    bench_start_server --sessions "${DISCOVER_ROWS:-1000}"
    trap 'kill $BENCH_SERVER_PID 2>/dev/null; bench_stop_desktop' EXIT
    DBUS_SESSION_BUS_ADDRESS="$BENCH_KEYRING_BUS" bench_store_sign_in "$1"
}
