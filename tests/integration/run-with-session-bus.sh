#!/usr/bin/env bash
# Runs a test inside its own private D-Bus session bus, so it owns the names it registers.
set -euo pipefail
exec dbus-run-session -- "$@"
