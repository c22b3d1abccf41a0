#!/usr/bin/env bash
# Runs a test in a throw-away HOME with a platform keyring that cannot keep a secret:
#   absent         a session bus on which no Secret Service runs, and none can be started
#   no-bus         no session bus at all
#   no-collection  a Secret Service with no keyring to store into
#   locked         a Secret Service whose keyring is locked, with nobody to ask for its password
set -euo pipefail
fault=$1
shift
if [ -z "${SONOVELA_KEYRING_FAULT:-}" ]; then
    export SONOVELA_KEYRING_FAULT="$fault"
    dir="$(mktemp -d)"
    trap 'rm -rf "$dir"' EXIT
    export HOME="$dir/home"
    export XDG_DATA_HOME="$HOME/.local/share" XDG_CONFIG_HOME="$HOME/.config" XDG_CACHE_HOME="$HOME/.cache"
    # The keyring daemon finds a running one through this folder: ours must stay alone.
    export XDG_RUNTIME_DIR="$dir/runtime"
    mkdir -p "$HOME" "$XDG_DATA_HOME/keyrings" "$XDG_RUNTIME_DIR"
    chmod 700 "$XDG_RUNTIME_DIR"
    unset DISPLAY WAYLAND_DISPLAY
    if [ "$fault" = no-bus ]; then
        export DBUS_SESSION_BUS_ADDRESS="unix:path=$dir/no-bus"
        "$@"
        exit
    fi
    # A bus that starts no service on demand: nothing stands in for the keyring or its password prompt.
    cat > "$dir/bus.conf" <<CONF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:dir=$dir</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
CONF
    dbus-run-session --config-file="$dir/bus.conf" -- "$0" "$fault" "$@"
    exit
fi

# The daemon answers on the bus a moment after it is started (bounded wait for real I/O).
wait_for_keyring() {
    for _ in $(seq 50); do
        if dbus-send --session --print-reply --dest=org.freedesktop.DBus / org.freedesktop.DBus.NameHasOwner \
            string:org.freedesktop.secrets 2>/dev/null | grep -q 'boolean true'; then
            return 0
        fi
        sleep 0.1
    done
    echo "the keyring daemon did not come up" >&2
    exit 2
}

case "$fault" in
absent) ;;
no-collection)
    gnome-keyring-daemon --start --components=secrets >/dev/null
    wait_for_keyring
    ;;
locked)
    eval "$(printf 'sonovela-test-keyring' | gnome-keyring-daemon --unlock --components=secrets)"
    wait_for_keyring
    dbus-send --session --print-reply --dest=org.freedesktop.secrets /org/freedesktop/secrets \
        org.freedesktop.Secret.Service.Lock array:objpath:/org/freedesktop/secrets/collection/login >/dev/null
    ;;
*)
    echo "unknown keyring fault: $fault" >&2
    exit 2
    ;;
esac
daemon=""
if [ "$fault" != absent ]; then
    daemon="$(dbus-send --session --print-reply --dest=org.freedesktop.DBus / \
        org.freedesktop.DBus.GetConnectionUnixProcessID string:org.freedesktop.secrets | awk '/uint32/ {print $2}')"
fi
status=0
"$@" || status=$?
if [ -n "$daemon" ]; then
    kill "$daemon" 2>/dev/null || true
fi
exit $status
