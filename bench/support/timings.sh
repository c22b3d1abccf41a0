# Sourced by the benchmarks: prints "median <m> range <min>–<max>" of the numbers on stdin.
bench_median_and_range() {
    sort -n | awk '{ v[NR] = $1 } END {
        m = (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
        printf "median %.1f range %.1f–%.1f (%d runs)", m, v[1], v[NR], NR }'
}
