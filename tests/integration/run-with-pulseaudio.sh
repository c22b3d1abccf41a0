#!/usr/bin/env bash
# Runs a test with a private PulseAudio whose only sink is a null sink: real audio, no sound device.
set -euo pipefail
source "$(dirname "$0")/../support/private-daemons.sh"
enter_private_home
# Clients talk only to this daemon and never spawn one of their own.
unset PULSE_SERVER
printf 'autospawn = no\n' > "$private_dir/client.conf"
export PULSE_CLIENTCONFIG="$private_dir/client.conf"

# Per-user mode also works as root (PulseAudio only warns); --system would need a "pulse" user and a system bus.
# No session bus for the daemon: it would take its names on the user's bus, beside other tests' daemons.
DBUS_SESSION_BUS_ADDRESS="unix:path=$private_dir/no-bus" start_daemon pulseaudio --daemonize=no --exit-idle-time=-1 \
    -n --use-pid-file=no \
    --load="module-null-sink sink_name=sonovela_null" \
    --load=module-native-protocol-unix \
    --log-target=file:"$private_dir/pulseaudio.log"
wait_for_daemon PulseAudio "$private_dir/pulseaudio.log" pactl info
pactl set-default-sink sonovela_null

status=0
"$@" || status=$?
exit $status
