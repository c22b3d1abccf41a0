#!/usr/bin/env bash
# What making the media backend on demand adds to the first play: bench_first_play's time from
# setting the first source to playing, with the backend made on demand and made at start, the two
# started in turn in every round, inside a private PulseAudio with a null sink.
# Usage: bench/first-play/run.sh [path/to/bench_first_play]   (RUNS=9)
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
if [ -z "${SONOVELA_BENCH_PULSEAUDIO:-}" ]; then
    export SONOVELA_BENCH_PULSEAUDIO=1
    exec "$here/../../tests/integration/run-with-pulseaudio.sh" "$0" "$@"
fi
bench="$(realpath "${1:-$here/../../build/bench/first-play/bench_first_play}")"
runs="${RUNS:-9}"
source "$here/../support/timings.sh"
export QT_QPA_PLATFORM=offscreen

at_start=()
on_demand=()
backend=()
for ((run = 1; run <= runs; run++)); do
    out="$("$bench" made-at-start 2>/dev/null)"
    made_ms="$(awk '$1 == "backend-ms" { print $2 }' <<<"$out")"
    start_ms="$(awk '$1 == "first-play-ms" { print $2 }' <<<"$out")"
    demand_ms="$("$bench" made-on-demand 2>/dev/null | awk '$1 == "first-play-ms" { print $2 }')"
    [ -n "$start_ms" ] && [ -n "$demand_ms" ] || { echo "run $run: the stream did not play" >&2; exit 1; }
    echo "run $run: backend made at start in $made_ms ms; first play $start_ms ms (made at start), $demand_ms ms (made on demand)"
    at_start+=("$start_ms")
    on_demand+=("$demand_ms")
    backend+=("$made_ms")
done
echo "backend made at start:         $(printf '%s\n' "${backend[@]}" | bench_median_and_range) ms"
echo "first play, backend at start:  $(printf '%s\n' "${at_start[@]}" | bench_median_and_range) ms"
echo "first play, backend on demand: $(printf '%s\n' "${on_demand[@]}" | bench_median_and_range) ms"
