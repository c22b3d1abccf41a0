#!/usr/bin/env bash
# Runs a test where screen readers look: on an X display of its own (Xvfb) with a window manager,
# inside a private D-Bus session whose accessibility bus (AT-SPI) is started first, with Qt's
# bridge always on.
set -euo pipefail
source "$(dirname "$0")/../support/private-daemons.sh"
rerun_in_private_bus SONOVELA_ACCESSIBILITY_SESSION "$@"
enter_private_home

# Xvfb picks a free display itself and writes its number once it takes clients, so two tests that
# start at once never race for one number (as xvfb-run --auto-servernum's guesses can).
start_daemon Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$private_dir/display" 2>"$private_dir/xvfb.log"
wait_for_daemon Xvfb "$private_dir/xvfb.log" test -s "$private_dir/display"
export DISPLAY=":$(head -n 1 "$private_dir/display")"
# A window manager frames the window with a title bar, as on a desktop: what a reader is told of
# where things are must count the frame (screen coordinates) as the user sees it.
start_daemon openbox --sm-disable >"$private_dir/openbox.log" 2>&1
wait_for_daemon openbox "$private_dir/openbox.log" sh -c 'xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"'
share_environment_with_bus

export QT_QPA_PLATFORM=xcb
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
# Asking for its address starts the accessibility bus, so the app's bridge finds it at start-up.
dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress > /dev/null
status=0
"$@" || status=$?
exit $status
