#!/usr/bin/env bash
# Remakes the scale figures: read time, MB/s and memory of the reader on
# generated reports of about 10 MB, 100 MB and 1 GB (a Release build of
# measure-read in build-scale/), and, when the Windows build has calltree.exe,
# the times under Wine from its start to a filled Functions list for a report
# of 50,000 functions, of a refill of that list and of Close File. Needs about 3 GB of free disk in $SCALE_DIR and 2 GB of
# memory. Not part of the test command: the figures are for reading, and a
# shared machine makes them noisy.
#
#   tests/scale/measure-scale.sh [SIZES...]     # default: 10M 100M 1G
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build="$root/build-scale"
work="${SCALE_DIR:-$build/reports}"
sizes=("$@")
(( ${#sizes[@]} > 0 )) || sizes=(10M 100M 1G)

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_CXX_COMPILER=g++ -DCMAKE_C_COMPILER=gcc >/dev/null
cmake --build "$build" --target measure-read generate-report calltree-print >/dev/null
generate="$build/tests/support/generate_report/generate-report"
measure="$build/tests/scale/measure-read"
mkdir -p "$work"

echo "Reader, Release, one cold read per process (median of three):"
for size in "${sizes[@]}"; do
  report="$work/report-$size.txt"
  [[ -f "$report" ]] || "$generate" --seed 1 --bytes "$size" -o "$report"
  for run in 1 2 3; do "$measure" "$report" 1; done |
    awk '{ for (i = 1; i < NF; i++) if ($i == "time") print $(i + 1), $0 }' |
    sort -n | sed -n 2p | cut -d' ' -f2-
done

win_build="$root/build-win32"
calltree_exe="$win_build/app/calltree.exe"
if [[ -x "$calltree_exe" ]] && command -v wine >/dev/null && command -v Xvfb >/dev/null; then
  cmake --build "$win_build" --target measure-start >/dev/null
  report="$work/report-50k-functions.txt"
  [[ -f "$report" ]] || "$generate" --seed 5 --functions 50000 -o "$report"
  # The Functions list shows the functions that have a caller or a callee.
  listed="$("$build/print/calltree-print" "$report" 2>/dev/null | grep -c -E '^[^ ].* \[[0-9]+\]  total calls')"
  # shellcheck source=../../cmake/wine-env.sh
  . "$root/cmake/wine-env.sh"
  calltree_wine_env "$build/wineprefix"
  calltree_prepare_prefix
  calltree_start_xvfb
  calltree_start_wineserver
  trap 'wineserver -k >/dev/null 2>&1 || true; calltree_stop_xvfb' EXIT
  echo "calltree.exe under Wine, $listed functions listed:"
  wine "$win_build/tests/scale/measure-start.exe" "$calltree_exe" "$report" "$listed" 3 \
    </dev/null 2>&1 | grep -v '^Dropping'
else
  echo "calltree.exe under Wine: skipped (no $calltree_exe, wine or Xvfb)"
fi
