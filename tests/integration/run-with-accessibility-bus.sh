#!/usr/bin/env bash
# Runs a test where screen readers look: on an X display of its own (Xvfb), inside a private D-Bus
# session whose accessibility bus (AT-SPI) is started first, with Qt's bridge always on.
set -euo pipefail
if [ -z "${SONOVELA_ACCESSIBILITY_SESSION:-}" ]; then
    export SONOVELA_ACCESSIBILITY_SESSION=1
    exec dbus-run-session -- xvfb-run --auto-servernum --server-args="-screen 0 1280x1024x24" "$0" "$@"
fi
export QT_QPA_PLATFORM=xcb
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
# Asking for its address starts the accessibility bus, so the app's bridge finds it at start-up.
dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress > /dev/null
exec "$@"
