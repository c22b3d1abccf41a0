#!/usr/bin/env bash
# Installs the package with dpkg into a temporary root, starts the installed app as its desktop
# entry says against the demo server on loopback, checks that it shows the sign-in screen and names
# its desktop entry to the media controls, quits it, removes the package and checks that nothing is
# left. Runs inside a D-Bus session with an X display and the accessibility bus (see CMakeLists.txt).
# Usage: install-and-start.sh <package folder> <demo server executable> <python with pyatspi>
#        <accessible names reader>
set -euo pipefail
package_dir=$1 server=$2 python=$3 reader=$4
here="$(cd "$(dirname "$0")" && pwd)"
app_id=app.sonovela.Sonovela
debs=("$package_dir"/sonovela_*.deb)
deb=${debs[0]}
[ -f "$deb" ] || { echo "no package in $package_dir" >&2; exit 1; }

work="$(mktemp -d)"
root="$work/root" admin="$work/dpkg"
app_pid="" server_pid=""
cleanup() {
    [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null
    [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

# What the package asks for exists and fits this machine (apt only simulates here).
apt-get --simulate install "$deb" > "$work/apt.log" || { cat "$work/apt.log" >&2; exit 1; }

# A dpkg database of its own: the machine's packages stay untouched, so this runs as any user.
mkdir -p "$root" "$admin/info" "$admin/updates" "$admin/triggers"
touch "$admin/status"
dpkg_in_root() {
    dpkg --force-not-root --force-depends --force-script-chrootless \
        --instdir="$root" --admindir="$admin" --log=/dev/null "$@"
}
dpkg_in_root --install "$deb" > "$work/dpkg.log" 2>&1 || { cat "$work/dpkg.log" >&2; exit 1; }
[ -x "$root/usr/bin/sonovela" ] || { echo "the package installed no usr/bin/sonovela" >&2; exit 1; }

read -r server_pid url < <("$here/../../tools/start-demo-server.sh" "$server" "$work/server" "$work/server.log")

# The command of the installed desktop entry, found on a PATH that has the installed binary first.
exec_line="$(sed -n 's/^Exec=//p' "$root/usr/share/applications/$app_id.desktop")"
PATH="$root/usr/bin:$PATH" SONOVELA_API_BASE_URL="$url" $exec_line > "$work/app.log" 2>&1 &
app_pid=$!

failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

# The sign-in screen, as a screen reader finds it: its email and password fields and its button.
signed_out=0
for _ in $(seq 1 60); do
    kill -0 "$app_pid" 2>/dev/null || break
    if "$python" "$reader" "$app_pid" 5 > "$work/names.json" 2>/dev/null \
        && grep -q '"role": "push button", "name": "Iniciar Sesión"' "$work/names.json" \
        && grep -q '"role": "password text", "name": "Contraseña"' "$work/names.json"; then
        signed_out=1
        break
    fi
    sleep 0.5
done
import -window root "$package_dir/installed-app.png" 2>/dev/null || true
[ "$signed_out" -eq 1 ] || fail "the installed app showed no sign-in screen (picture: $package_dir/installed-app.png)"
# Nothing has played: the multimedia module and Qt Multimedia are not loaded yet.
if grep -q -e libQt6Multimedia -e libsonovela_multimedia "/proc/$app_pid/maps"; then
    fail "the installed app loaded Qt Multimedia before anything played"
fi

# The media controls find the installed desktop entry by the name the player gives.
mpris=(--session --print-reply=literal --dest=org.mpris.MediaPlayer2.sonovela /org/mpris/MediaPlayer2)
desktop_entry=""
for _ in $(seq 1 100); do
    desktop_entry="$(dbus-send "${mpris[@]}" org.freedesktop.DBus.Properties.Get \
        string:org.mpris.MediaPlayer2 string:DesktopEntry 2>/dev/null | awk '{print $NF}')" && break
    sleep 0.1
done
[ -f "$root/usr/share/applications/$desktop_entry.desktop" ] \
    || fail "the player names the desktop entry '$desktop_entry', which the package does not install"

# Quitting through the media controls ends the app normally.
dbus-send "${mpris[@]}" org.mpris.MediaPlayer2.Quit > /dev/null || fail "the player did not take Quit"
for _ in $(seq 1 100); do
    kill -0 "$app_pid" 2>/dev/null || break
    sleep 0.1
done
if kill -0 "$app_pid" 2>/dev/null; then
    fail "the app still runs after Quit"
else
    status=0
    wait "$app_pid" || status=$?
    [ "$status" -eq 0 ] || fail "the app exited with status $status"
fi
app_pid=""
if [ "$failures" -ne 0 ]; then
    echo "--- the app's output:" >&2
    cat "$work/app.log" >&2
fi

dpkg_in_root --purge sonovela > "$work/dpkg.log" 2>&1 || { cat "$work/dpkg.log" >&2; exit 1; }
left="$(find "$root" -mindepth 1)"
[ -z "$left" ] || fail "removing the package left: $left"

[ "$failures" -eq 0 ] || { echo "$failures check(s) failed" >&2; exit 1; }
echo "installed, started, signed-out screen shown, quit and removed without a trace"
