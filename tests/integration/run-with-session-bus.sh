#!/usr/bin/env bash
# Runs a test inside its own private D-Bus session bus, so it owns the names it registers, in a
# throw-away HOME that the services the bus starts for the app (its keyring) keep to as well.
set -euo pipefail
source "$(dirname "$0")/../support/private-daemons.sh"
rerun_in_private_bus SONOVELA_PRIVATE_SESSION "$@"
enter_private_home
share_environment_with_bus
status=0
"$@" || status=$?
stop_bus_name_owner org.freedesktop.secrets
exit $status
