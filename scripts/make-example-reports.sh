#!/bin/bash
# Regenerates the gprof reports committed under examples/ by building each
# sample program with -pg, running it and running gprof on it:
#   examples/c-tree/reports/     the C program: full, -b, -T and -q -b reports
#   examples/cpp-names/reports/  the C++ program: full, -b and -T reports, and
#                                a flat profile only (-p -b: no call graph)
#   examples/c-tree/reports/mingw*.txt  the C program built by the 32-bit
#                                MinGW cross compiler, run under Wine, read by
#                                its gprof; plus a CRLF copy, as gprof on
#                                Windows writes it
#   examples/sample/prof.log     the report the browser opens on start, made
#                                the way its Run button makes one ("gprof PROG")
# Call counts are the same on every run; times are sampled and differ.
# Usage: scripts/make-example-reports.sh [--no-mingw]
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
examples=$root/examples
with_mingw=1
[[ ${1:-} == --no-mingw ]] && with_mingw=0

work=$(mktemp -d "${TMPDIR:-/tmp}/calltree-examples.XXXXXX")
trap 'rm -rf "$work"' EXIT

# Builds nothing itself: runs PROGRAM (already built in DIR) and leaves gmon.out there.
profile_run() {
  local dir=$1 program=$2
  (cd "$dir" && rm -f gmon.out && "./$program" >/dev/null)
}

echo "C program"
mkdir -p "$work/c" "$examples/c-tree/reports"
gcc -pg -O0 -o "$work/c/tree" "$examples"/c-tree/*.c
profile_run "$work/c" tree
(cd "$work/c" &&
  gprof tree gmon.out >"$examples/c-tree/reports/full.txt" &&
  gprof -b tree gmon.out >"$examples/c-tree/reports/brief.txt" &&
  gprof -T tree gmon.out >"$examples/c-tree/reports/traditional.txt" &&
  gprof -q -b tree gmon.out >"$examples/c-tree/reports/graph-only.txt")

echo "C++ program"
mkdir -p "$work/cpp" "$examples/cpp-names/reports"
# names.cpp unoptimised keeps every template instantiation as a function of
# its own; clone.cpp is optimised so that gcc makes a .constprop clone.
g++ -pg -O0 -c -o "$work/cpp/names.o" "$examples/cpp-names/names.cpp"
g++ -pg -O2 -c -o "$work/cpp/clone.o" "$examples/cpp-names/clone.cpp"
g++ -pg -o "$work/cpp/names" "$work/cpp/names.o" "$work/cpp/clone.o"
profile_run "$work/cpp" names
(cd "$work/cpp" &&
  gprof names gmon.out >"$examples/cpp-names/reports/full.txt" &&
  gprof -b names gmon.out >"$examples/cpp-names/reports/brief.txt" &&
  gprof -T names gmon.out >"$examples/cpp-names/reports/traditional.txt" &&
  gprof -p -b names gmon.out >"$examples/cpp-names/reports/flat-only.txt")

echo "Sample report"
mkdir -p "$work/sample"
gcc -pg -O0 -o "$work/sample/calc" "$examples/sample/calc.c"
profile_run "$work/sample" calc
(cd "$work/sample" && gprof calc gmon.out >"$examples/sample/prof.log")

if ((with_mingw)); then
  echo "C program, MinGW under Wine"
  mkdir -p "$work/mingw"
  i686-w64-mingw32-gcc -pg -O0 -o "$work/mingw/tree.exe" "$examples"/c-tree/*.c
  export WINEARCH=win32 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
  if [[ -z ${WINEPREFIX:-} ]]; then
    if [[ -d $root/build-win32/wineprefix ]]; then
      export WINEPREFIX=$root/build-win32/wineprefix
    else
      export WINEPREFIX=$work/wineprefix
      wineboot -i >/dev/null 2>&1
      wineserver -w
    fi
  fi
  (cd "$work/mingw" && rm -f gmon.out && wine tree.exe >/dev/null 2>&1 </dev/null)
  (cd "$work/mingw" && i686-w64-mingw32-gprof tree.exe gmon.out >"$examples/c-tree/reports/mingw.txt")
  sed 's/$/\r/' "$examples/c-tree/reports/mingw.txt" >"$examples/c-tree/reports/mingw-crlf.txt"
  if [[ $WINEPREFIX == "$work/wineprefix" ]]; then wineserver -k || true; fi
fi
echo "Reports written under $examples"
