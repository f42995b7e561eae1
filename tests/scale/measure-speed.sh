#!/usr/bin/env bash
# Remakes the speed figures of calltree-print as whole processes, each run in
# turn with count-lines (a memchr line counter: the least any answer about the
# report's bytes can cost) and quoted as the median of its ratios to it: the
# cheapest answer (--format table --top 1), the JSON export to a file, the
# cheapest answer through a pipe, --diff against the cheapest reads of its two
# reports, and the 1 GB report against the 100 MB one. A Release build in
# build-scale/, generated reports in $SCALE_DIR (default
# build-scale/reports; about 2.3 GB of free disk), files in the page cache.
# Not part of the test command: a shared machine makes the figures noisy.
#
#   tests/scale/measure-speed.sh [RUNS]      # default 7
#   CORES=0,1 tests/scale/measure-speed.sh   # the same on two cores (taskset)
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build="$root/build-scale"
work="${SCALE_DIR:-$build/reports}"
runs=${1:-7}

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_CXX_COMPILER=g++ -DCMAKE_C_COMPILER=gcc >/dev/null
cmake --build "$build" --target generate-report calltree-print count-lines >/dev/null
generate="$build/tests/support/generate_report/generate-report"
print="$build/print/calltree-print"
count="$build/tests/scale/count-lines"
mkdir -p "$work"
small="$work/report-100M.txt"
variant="$work/report-100M-variant.txt"
large="$work/report-1G.txt"
[[ -f "$small" ]] || "$generate" --seed 1 --bytes 100M -o "$small"
[[ -f "$variant" ]] || "$generate" --seed 1 --bytes 100M --variant 1 -o "$variant"
[[ -f "$large" ]] || "$generate" --seed 1 --bytes 1G -o "$large"
json="$work/measure-speed.json"

pin=""
[[ -n "${CORES:-}" ]] && pin="taskset -c $CORES "
times="$root/tests/scale/paired_times.py"
cheapest="--format table --top 1"

echo "100 MB ($(stat -c %s "$small") bytes)${CORES:+, cores $CORES}:"
python3 "$times" "$runs" "${pin}$count $small" \
  "table --top 1=${pin}$print $cheapest $small" \
  "--json -o FILE=${pin}$print --json -o $json $small" \
  "pipe, table --top 1=cat $small | ${pin}$print $cheapest -" \
  "--diff=${pin}$print --diff $small $variant" \
  "two cheapest reads=${pin}$print $cheapest $small >/dev/null; ${pin}$print $cheapest $variant"
echo "1 GB ($(stat -c %s "$large") bytes), against the 100 MB read:"
python3 "$times" "$runs" "${pin}$print $cheapest $small" \
  "table --top 1=${pin}$print $cheapest $large"
rm -f "$json"
