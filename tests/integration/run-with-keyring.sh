#!/usr/bin/env bash
# Runs a test inside its own D-Bus session with an unlocked GNOME Keyring (Secret Service).
set -euo pipefail
source "$(dirname "$0")/../support/private-daemons.sh"
rerun_in_private_bus SONOVELA_KEYRING_SESSION "$@"
enter_private_home
share_environment_with_bus
# Unlocking with a throw-away password creates the default "login" collection of this HOME.
eval "$(printf 'sonovela-test-keyring' | gnome-keyring-daemon --unlock --components=secrets)"
wait_for_bus_name org.freedesktop.secrets
status=0
"$@" || status=$?
stop_bus_name_owner org.freedesktop.secrets
exit $status
