#!/usr/bin/env bash
# Remakes the figure for comparing two reports: how long
# `calltree-print --diff BASE NEW --format json -o FILE` takes on two
# generated reports of one program (the seed's and its variant, about SIZE
# each, default 100M), against `calltree-print REPORT --format json -o FILE`
# on each alone, and the ratio of the comparison to the two reads. A Release
# build in build-scale/; whole processes, the median of RUNS (default 5),
# files in the page cache. Not part of the test command: the machine is
# shared and the figures noisy. Needs twice SIZE of free disk in $SCALE_DIR.
#
#   tests/scale/measure-diff.sh [SIZE [RUNS]]
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build="$root/build-scale"
work="${SCALE_DIR:-$build/reports}"
size=${1:-100M}
runs=${2:-5}

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_CXX_COMPILER=g++ -DCMAKE_C_COMPILER=gcc >/dev/null
cmake --build "$build" --target generate-report calltree-print >/dev/null
generate="$build/tests/support/generate_report/generate-report"
print="$build/print/calltree-print"
mkdir -p "$work"
base="$work/report-$size.txt"
new="$work/report-$size-variant.txt"
[[ -f "$base" ]] || "$generate" --seed 1 --bytes "$size" -o "$base"
[[ -f "$new" ]] || "$generate" --seed 1 --bytes "$size" --variant 1 -o "$new"
out="$work/measure-diff.json"
cat "$base" "$new" >/dev/null

# median COMMAND...: the median wall time of RUNS runs, in seconds.
median() {
  for ((run = 0; run < runs; run++)); do
    local start end
    start=$(date +%s.%N)
    "$@" >/dev/null 2>&1
    end=$(date +%s.%N)
    echo "$end - $start" | bc
  done | sort -n | sed -n "$(((runs + 1) / 2))p"
}

read_base=$(median "$print" "$base" --format json -o "$out")
read_new=$(median "$print" "$new" --format json -o "$out")
compare=$(median "$print" --diff "$base" "$new" --format json -o "$out")
printf 'reports: %s and %s bytes\n' "$(stat -c %s "$base")" "$(stat -c %s "$new")"
printf 'json of BASE %.3f s, of NEW %.3f s; --diff %.3f s: %.2fx the two\n' \
  "$read_base" "$read_new" "$compare" "$(echo "$compare / ($read_base + $read_new)" | bc -l)"
