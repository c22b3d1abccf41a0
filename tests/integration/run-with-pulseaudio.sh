#!/usr/bin/env bash
# Runs a test with a private PulseAudio whose only sink is a null sink: real audio, no sound device.
set -euo pipefail
runtime="$(mktemp -d)"
export HOME="$runtime/home"
export XDG_RUNTIME_DIR="$runtime/run"
mkdir -p "$HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
# Clients talk only to this daemon and never spawn one of their own.
unset PULSE_SERVER
printf 'autospawn = no\n' > "$runtime/client.conf"
export PULSE_CLIENTCONFIG="$runtime/client.conf"

# Per-user mode also works as root (PulseAudio only warns); --system would need a "pulse" user and a system bus.
pulseaudio --daemonize=no --exit-idle-time=-1 -n --use-pid-file=no \
    --load="module-null-sink sink_name=sonovela_null" \
    --load=module-native-protocol-unix \
    --log-target=file:"$runtime/pulseaudio.log" &
pulse_pid=$!
cleanup() {
    kill "$pulse_pid" 2>/dev/null || true
    wait "$pulse_pid" 2>/dev/null || true
    rm -rf "$runtime"
}
trap cleanup EXIT

for _ in $(seq 100); do
    if pactl info >/dev/null 2>&1; then break; fi
    if ! kill -0 "$pulse_pid" 2>/dev/null; then break; fi
    sleep 0.1
done
if ! pactl info >/dev/null 2>&1; then
    echo "PulseAudio did not start:" >&2
    cat "$runtime/pulseaudio.log" >&2 || true
    exit 1
fi
pactl set-default-sink sonovela_null

status=0
"$@" || status=$?
exit $status
