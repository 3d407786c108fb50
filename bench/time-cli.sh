#!/usr/bin/env bash
# Times the whole ratemark-cli process, report written, on the generated data texts:
# median wall time (hyperfine) and median peak memory (GNU time's maximum resident set).
# Exits 1 when a median is over its target.
#   usage: bench/time-cli.sh BUILD_DIR
set -euo pipefail

build_dir=$(cd "${1:?usage: time-cli.sh BUILD_DIR}" && pwd)
cli="$build_dir/ratemark-cli"
generator="$build_dir/ratemark-bench-data"
runs=${RATEMARK_BENCH_RUNS:-50}
memory_runs=15

work=$(mktemp -d "${TMPDIR:-/tmp}/ratemark-time-XXXXXX")
trap 'rm -rf "$work"' EXIT

# Median of the numbers on standard input, one a line.
median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

over_target=0
# time_case NAME WALL_TARGET_MS [MEMORY_TARGET_MB]
time_case() {
    local name=$1 wall_target=$2 memory_target=${3:-}
    "$generator" "$name" "$work/$name.txt"
    local command="$cli --report $work/RATEMARK_OUT.txt $work/$name.txt"
    # A run that fails would time a short cut, not the report.
    $command >/dev/null 2>"$work/messages.txt" || { cat "$work/messages.txt" >&2; exit 1; }

    hyperfine --shell=none --warmup 5 --runs "$runs" --style none \
        --export-csv "$work/$name.csv" "$command" >/dev/null
    local wall_ms
    wall_ms=$(awk -F, 'NR == 2 { printf "%.1f", $4 * 1000 }' "$work/$name.csv")

    local peak_kib
    peak_kib=$(for _ in $(seq "$memory_runs"); do
        /usr/bin/time -f '%M' -o "$work/peak.txt" $command >/dev/null 2>&1
        cat "$work/peak.txt"
    done | median)
    local peak_mb
    peak_mb=$(awk -v k="$peak_kib" 'BEGIN { printf "%.1f", k * 1024 / 1e6 }')

    local verdict="ok"
    if awk -v w="$wall_ms" -v t="$wall_target" 'BEGIN { exit !(w > t) }'; then verdict="OVER TARGET"; fi
    if [ -n "$memory_target" ] && awk -v m="$peak_mb" -v t="$memory_target" 'BEGIN { exit !(m > t) }'; then
        verdict="OVER TARGET"
    fi
    [ "$verdict" = "ok" ] || over_target=1
    printf '%-8s ratemark-cli, median of %d runs: %6.1f ms wall (target <= %s ms), peak memory %5.1f MB%s  %s\n' \
        "$name" "$runs" "$wall_ms" "$wall_target" "$peak_mb" \
        "${memory_target:+ (target <= $memory_target MB)}" "$verdict"
}

time_case largest 8 32
time_case typical 5

# time_analysis LABEL WALL_TARGET_MS FILE ARGS...: the whole analysis process, figures to
# standard output, no report file. A target of "-" only reports the time.
time_analysis() {
    local label=$1 wall_target=$2 file=$3
    shift 3
    local command="$cli $* $file"
    $command >/dev/null 2>"$work/messages.txt" || { cat "$work/messages.txt" >&2; exit 1; }
    hyperfine --shell=none --warmup 3 --runs "$runs" --style none \
        --export-csv "$work/analysis.csv" "$command" >/dev/null
    local wall_ms
    wall_ms=$(awk -F, 'NR == 2 { printf "%.1f", $4 * 1000 }' "$work/analysis.csv")
    local verdict="ok"
    if [ "$wall_target" = "-" ]; then
        verdict="(no target)"
    elif awk -v w="$wall_ms" -v t="$wall_target" 'BEGIN { exit !(w > t) }'; then
        verdict="OVER TARGET"
        over_target=1
    fi
    printf '%-34s median of %d runs: %6.1f ms wall (target <= %s ms)  %s\n' \
        "$label" "$runs" "$wall_ms" "$wall_target" "$verdict"
}

"$generator" largest "$work/largest.txt"
time_analysis "largest --format json, no bootstrap" 15 "$work/largest.txt" --format json --bootstrap 0
time_analysis "largest --format json, 10000 nominal" 50 "$work/largest.txt" --format json --bootstrap 10000
# Hundreds of categories: the bootstrap alone is timed by ratemark-bootstrap-bench; here the
# whole process, as CSV (the JSON's pair tables grow with the square of the codes).
"$build_dir/make_adversarial_text" agree 1-998 > "$work/many.txt"
time_analysis "many categories --format csv, interval" - "$work/many.txt" --format csv --metric interval
time_analysis "many categories --format csv, ordinal" - "$work/many.txt" --format csv --metric ordinal
exit "$over_target"
