#!/usr/bin/env bash
# Runs a test in a throw-away HOME with a platform keyring that cannot keep a secret:
#   absent         a session bus on which no Secret Service runs, and none can be started
#   no-bus         no session bus at all
#   no-collection  a Secret Service with no keyring to store into
#   locked         a Secret Service whose keyring is locked, with nobody to ask for its password
#   locks-while-signed-in  a Secret Service whose keyring is open at first; the test locks it
set -euo pipefail
source "$(dirname "$0")/../support/private-daemons.sh"
fault=$1
shift
if [ -z "${SONOVELA_KEYRING_FAULT:-}" ]; then
    export SONOVELA_KEYRING_FAULT="$fault"
    enter_private_home
    unset DISPLAY WAYLAND_DISPLAY
    if [ "$fault" = no-bus ]; then
        export DBUS_SESSION_BUS_ADDRESS="unix:path=$private_dir/no-bus"
        "$@"
        exit
    fi
    # A bus that starts no service on demand: nothing stands in for the keyring or its password prompt.
    cat > "$private_dir/bus.conf" <<CONF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:dir=$private_dir</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
CONF
    dbus-run-session --config-file="$private_dir/bus.conf" -- "$0" "$fault" "$@"
    exit
fi

case "$fault" in
absent) ;;
no-collection)
    gnome-keyring-daemon --start --components=secrets >/dev/null
    wait_for_bus_name org.freedesktop.secrets
    ;;
locks-while-signed-in)
    eval "$(printf 'sonovela-test-keyring' | gnome-keyring-daemon --unlock --components=secrets)"
    wait_for_bus_name org.freedesktop.secrets
    ;;
locked)
    eval "$(printf 'sonovela-test-keyring' | gnome-keyring-daemon --unlock --components=secrets)"
    wait_for_bus_name org.freedesktop.secrets
    dbus-send --session --print-reply --dest=org.freedesktop.secrets /org/freedesktop/secrets \
        org.freedesktop.Secret.Service.Lock array:objpath:/org/freedesktop/secrets/collection/login >/dev/null
    ;;
*)
    echo "unknown keyring fault: $fault" >&2
    exit 2
    ;;
esac
status=0
"$@" || status=$?
stop_bus_name_owner org.freedesktop.secrets
exit $status
