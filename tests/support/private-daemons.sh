# Sourced by the test wrappers that start daemons of their own on a private D-Bus session.

# rerun_in_private_bus MARK ARGS...: runs this script again, with ARGS, inside a private D-Bus
# session of its own; the variable MARK tells the second run that it is inside.
rerun_in_private_bus() {
    local mark=$1
    shift
    if [ -z "${!mark:-}" ]; then
        export "$mark=1"
        exec dbus-run-session -- "$0" "$@"
    fi
}

private_dir=""
daemon_pids=()

# enter_private_home: a throw-away HOME (use_throwaway_home) in a new folder, $private_dir. At exit
# the daemons started with start_daemon end first, then the folder is removed.
enter_private_home() {
    private_dir="$(mktemp -d)"
    trap end_private_daemons EXIT
    use_throwaway_home "$private_dir"
}

end_private_daemons() {
    local pid
    for pid in "${daemon_pids[@]}"; do
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
    rm -rf "$private_dir"
}

# start_daemon COMMAND...: COMMAND in the background, ended at exit (with the caller's redirections).
start_daemon() {
    "$@" &
    daemon_pids+=("$!")
}

# wait_for_daemon WHAT LOG CHECK...: until CHECK succeeds, a bounded wait for real I/O. When the
# daemon started last ends first, or the time is up, prints LOG and fails.
wait_for_daemon() {
    local what=$1 log=$2 pid=${daemon_pids[-1]}
    shift 2
    for _ in $(seq 300); do
        if "$@" >/dev/null 2>&1; then return 0; fi
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    if "$@" >/dev/null 2>&1; then return 0; fi
    echo "$what did not start:" >&2
    cat "$log" >&2 || true
    return 1
}

# use_throwaway_home DIR: HOME, the XDG folders and the runtime folder inside DIR, so no daemon
# reads or writes the user's, and none finds a daemon of the user's (or of a test running beside).
use_throwaway_home() {
    export HOME="$1/home"
    export XDG_DATA_HOME="$HOME/.local/share" XDG_CONFIG_HOME="$HOME/.config" XDG_CACHE_HOME="$HOME/.cache"
    export XDG_RUNTIME_DIR="$1/runtime"
    mkdir -p "$XDG_DATA_HOME/keyrings" "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME" "$XDG_RUNTIME_DIR"
    chmod 700 "$XDG_RUNTIME_DIR"
}

# share_environment_with_bus: the services the bus starts on demand (a keyring asked for before it
# is up, the accessibility bus) get the bus's own environment: give them this HOME and display.
share_environment_with_bus() {
    dbus-update-activation-environment HOME XDG_DATA_HOME XDG_CONFIG_HOME XDG_CACHE_HOME XDG_RUNTIME_DIR \
        ${DISPLAY:+DISPLAY} ${XAUTHORITY:+XAUTHORITY}
}

# wait_for_bus_name NAME: until a daemon owns NAME on the session bus, so that the test's first call
# reaches it instead of making the bus start another one (a bounded wait for real I/O).
wait_for_bus_name() {
    for _ in $(seq 300); do
        if dbus-send --session --print-reply --dest=org.freedesktop.DBus / org.freedesktop.DBus.NameHasOwner \
            "string:$1" 2>/dev/null | grep -q 'boolean true'; then
            return 0
        fi
        sleep 0.1
    done
    echo "nobody took $1 on the session bus" >&2
    return 1
}

# stop_bus_name_owner NAME: ends the daemon that owns NAME and waits until it has gone, so that it
# writes nothing more into the folders the wrapper is about to delete.
stop_bus_name_owner() {
    local pid
    pid="$(dbus-send --session --print-reply --dest=org.freedesktop.DBus / \
        org.freedesktop.DBus.GetConnectionUnixProcessID "string:$1" 2>/dev/null | awk '/uint32/ {print $2}')" ||
        return 0
    kill "$pid" 2>/dev/null || return 0
    for _ in $(seq 100); do
        kill -0 "$pid" 2>/dev/null || return 0
        sleep 0.05
    done
}
