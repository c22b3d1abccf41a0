# Sourced by the benchmarks: a private X server (Xvfb, Mesa software GL) with a window manager,
# torn down on exit. Sets DISPLAY and starts nothing else.
# BENCH_DISPLAY=<number> takes that display instead of the first free one; BENCH_SCREEN=<w>x<h>x<depth>
# its size (1280x800x24 by default).
bench_start_desktop() {
    if [ -n "${BENCH_DISPLAY:-}" ]; then
        Xvfb ":$BENCH_DISPLAY" -screen 0 "${BENCH_SCREEN:-1280x800x24}" -nolisten tcp 2>/dev/null &
        BENCH_XVFB_PID=$!
        export DISPLAY=":$BENCH_DISPLAY"
        for _ in $(seq 50); do xdotool getdisplaygeometry >/dev/null 2>&1 && break; sleep 0.1; done
    else
        exec {display_fd}< <(exec Xvfb -displayfd 1 -screen 0 "${BENCH_SCREEN:-1280x800x24}" -nolisten tcp 2>/dev/null)
        BENCH_XVFB_PID=$!
        read -r display_number <&"$display_fd"
        export DISPLAY=":$display_number"
    fi
    openbox >/dev/null 2>&1 &
    BENCH_WM_PID=$!
    trap bench_stop_desktop EXIT
    sleep 1
}

bench_stop_desktop() {
    kill "$BENCH_WM_PID" "$BENCH_XVFB_PID" 2>/dev/null || true
}

# The app talks to no secure store (an unreachable session bus), so it always starts signed out,
# and renders with Mesa's software OpenGL.
bench_app_environment() {
    export DBUS_SESSION_BUS_ADDRESS="unix:path=/nonexistent/sonovela-bench-bus"
    export LIBGL_ALWAYS_SOFTWARE=1
    export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-$(mktemp -d)}"
}
