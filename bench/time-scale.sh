#!/usr/bin/env bash
# Times the whole ratemark-cli process on crowd-scale tables, generated here and never stored:
# wall time and peak memory (GNU time's maximum resident set) of each run, against the targets.
# Exits 1 when a run is over a target.
#   usage: bench/time-scale.sh BUILD_DIR
# RATEMARK_SCALE_RUNS (default 1): runs per case, the median reported. The CPU time (user and
# system) tells a loaded machine's wall time apart from the program's.
set -euo pipefail

build_dir=$(cd "${1:?usage: time-scale.sh BUILD_DIR}" && pwd)
cli="$build_dir/ratemark-cli"
generator="$build_dir/ratemark-scale-data"
runs=${RATEMARK_SCALE_RUNS:-1}

work=$(mktemp -d "${TMPDIR:-/tmp}/ratemark-scale-XXXXXX")
trap 'rm -rf "$work"' EXIT

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

over_target=0
# time_run LABEL WALL_TARGET_S MEMORY_TARGET_MB OUTPUT_TARGET_MB FILE ARGS...: "-" for no target.
time_run() {
    local label=$1 wall_target=$2 memory_target=$3 output_target=$4 file=$5
    shift 5
    local walls=() peaks=() cpus=()
    for _ in $(seq "$runs"); do
        if ! /usr/bin/time -f '%e %M %U %S' -o "$work/time.txt" "$cli" "$@" "$file" >"$work/out" 2>"$work/err"; then
            echo "$label: ratemark-cli failed:" >&2
            head -c 2000 "$work/err" >&2
            over_target=1
            return
        fi
        walls+=("$(awk '{ print $1 }' "$work/time.txt")")
        peaks+=("$(awk '{ printf "%.1f", $2 * 1024 / 1e6 }' "$work/time.txt")")
        cpus+=("$(awk '{ printf "%.2f", $3 + $4 }' "$work/time.txt")")
    done
    local wall peak output cpu
    wall=$(printf '%s\n' "${walls[@]}" | median)
    peak=$(printf '%s\n' "${peaks[@]}" | median)
    cpu=$(printf '%s\n' "${cpus[@]}" | median)
    output=$(awk -v b="$(stat -c %s "$work/out")" 'BEGIN { printf "%.1f", b / 1e6 }')
    local verdict="ok"
    over() { [ "$2" != "-" ] && awk -v v="$1" -v t="$2" 'BEGIN { exit !(v > t) }'; }
    if over "$wall" "$wall_target" || over "$peak" "$memory_target" || over "$output" "$output_target"; then
        verdict="OVER TARGET"
        over_target=1
    fi
    printf '%-46s %7.2f s (<= %s), %6.2f s CPU  %7.1f MB peak (<= %s)  %7.1f MB out (<= %s)  %s\n' \
        "$label" "$wall" "$wall_target" "$cpu" "$peak" "$memory_target" "$output" "$output_target" "$verdict"
}

# 10^7 ratings: 3.3 million units, each coded by 3 of 10,000 coders, 5 categories.
"$generator" long 3333334 10000 3 5 "$work/crowd.csv"
time_run "1e7 ratings, 1e4 coders, json, no bootstrap" 6 1500 - "$work/crowd.csv" --format json --bootstrap 0
time_run "1e7 ratings, 1e4 coders, json, 1000 replicates" 15 1500 - "$work/crowd.csv" --format json --bootstrap 1000
rm -f "$work/crowd.csv"

# 10^6 units, each coded by 3 of 20 coders.
"$generator" long 1000000 20 3 5 "$work/pool.csv"
time_run "1e6 units x 20 coders, json, no bootstrap" 1.5 - - "$work/pool.csv" --format json --bootstrap 0
time_run "1e6 units x 20 coders, json, 10000 replicates" 5 - - "$work/pool.csv" --format json
rm -f "$work/pool.csv"

# Two coders over 30,000 distinct codes.
"$generator" many-codes 30000 "$work/codes.csv"
time_run "2 coders x 30000 codes, json, no bootstrap" 1 - 5 "$work/codes.csv" --format json --bootstrap 0
time_run "2 coders x 30000 codes, json, 10000 replicates" - - 5 "$work/codes.csv" --format json
rm -f "$work/codes.csv"

# Ratio alpha's bootstrap over thousands of categories: 50 coders x 999 units, codes up to 4819.
"$generator" long 999 50 50 4819 "$work/ratio.csv"
time_run "50 x 999, ~4300 codes, ratio, 10000 replicates" - - - "$work/ratio.csv" --format csv --metric ratio
exit "$over_target"
