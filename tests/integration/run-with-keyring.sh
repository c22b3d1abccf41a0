#!/usr/bin/env bash
# Runs a test inside its own D-Bus session with an unlocked GNOME Keyring (Secret Service).
set -euo pipefail
if [ -z "${SONOVELA_KEYRING_SESSION:-}" ]; then
    export SONOVELA_KEYRING_SESSION=1
    exec dbus-run-session -- "$0" "$@"
fi
export HOME="$(mktemp -d)"
export XDG_DATA_HOME="$HOME/.local/share"
mkdir -p "$XDG_DATA_HOME/keyrings"
# Unlocking with a throw-away password creates the default "login" collection of this HOME.
eval "$(printf 'sonovela-test-keyring' | gnome-keyring-daemon --unlock --components=secrets)"
status=0
"$@" || status=$?
rm -rf "$HOME"
exit $status
