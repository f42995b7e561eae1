#!/bin/bash
# Builds real programs from their Debian source packages with -pg, runs each
# on a workload of its kind and keeps gprof's reports, compressed, under
# examples/real/ (the tests read them from there):
#   lua.txt.xz       Lua 5.4 (C) running examples/real/workload.lua
#   sqlite.txt.xz    SQLite 3.40 (C) running examples/real/workload.sql
#   cppcheck.txt.xz  cppcheck 2.10 (C++, templates and the standard library:
#                    about 19,000 call-graph entries) checking one of its own files
# Each is the full report gprof writes (flat profile, call graph, index).
# Counts repeat from run to run, times
# are sampled and differ.
# Needs deb-src lines for Debian's main archive (added here when missing) and
# about 10 minutes on 4 cores (cppcheck's profiled run alone takes a minute).
# Usage: scripts/make-real-reports.sh [WORKDIR]
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
out=$root/examples/real
work=${1:-$(mktemp -d "${TMPDIR:-/tmp}/calltree-real.XXXXXX")}
mkdir -p "$work" "$out"
jobs=$(nproc)

. "$root/scripts/debian-source.sh"
ensure_deb_src

# keep NAME PROGRAM [GPROF OPTIONS]: gprof's report of PROGRAM's gmon.out, as NAME.txt.xz.
keep() {
  local name=$1 program=$2
  shift 2
  (cd "$(dirname "$program")" && gprof "$@" "$program" gmon.out) | xz -9 >"$out/$name.txt.xz"
  echo "  $out/$name.txt.xz: $(xz -dc "$out/$name.txt.xz" | wc -c) bytes"
}

echo "Lua"
build_lua "$work/lua-build" -O2
(cd "$work/lua-build" && rm -f gmon.out && ./lua "$out/workload.lua" >/dev/null)
keep lua "$work/lua-build/lua"

echo "SQLite"
sqlite=$(source_of sqlite3)
mkdir -p "$work/sqlite-build"
if [ ! -f "$work/sqlite-build/sqlite3.c" ]; then
  (cd "$work/sqlite-build" && "$sqlite/configure" --disable-tcl >/dev/null &&
    make -j"$jobs" sqlite3.c shell.c >/dev/null)
fi
(cd "$work/sqlite-build" && gcc -pg -O2 -DSQLITE_THREADSAFE=0 -o sqlite3-pg shell.c sqlite3.c -lm)
(cd "$work/sqlite-build" && rm -f gmon.out test.db && ./sqlite3-pg test.db <"$out/workload.sql" >/dev/null)
keep sqlite "$work/sqlite-build/sqlite3-pg"

echo "cppcheck"
cppcheck=$(source_of cppcheck)
mkdir -p "$work/cppcheck-build"
objects=()
for source in "$cppcheck"/lib/*.cpp "$cppcheck"/cli/*.cpp "$cppcheck"/externals/simplecpp/simplecpp.cpp \
  "$cppcheck"/externals/tinyxml2/tinyxml2.cpp; do
  objects+=("$work/cppcheck-build/$(basename "$source" .cpp).o")
done
# -O0, as a profiling build of a debug configuration: the standard library's
# small templates stay functions of their own, so the call graph has them all.
printf '%s\n' "$cppcheck"/lib/*.cpp "$cppcheck"/cli/*.cpp "$cppcheck"/externals/simplecpp/simplecpp.cpp \
  "$cppcheck"/externals/tinyxml2/tinyxml2.cpp |
  xargs -P "$jobs" -I{} sh -c 'o="$1/$(basename "$2" .cpp).o"; [ -f "$o" ] ||
    g++ -pg -O0 -std=c++11 -w -DFILESDIR="\"$3\"" -I"$3/lib" -I"$3/externals/simplecpp" \
      -I"$3/externals/tinyxml2" -I"$3/externals/picojson" -c -o "$o" "$2"' _ \
    "$work/cppcheck-build" {} "$cppcheck"
g++ -pg -o "$work/cppcheck-build/cppcheck" "${objects[@]}"
(cd "$work/cppcheck-build" && rm -f gmon.out &&
  ./cppcheck -q --enable=all --std=c++11 -I"$cppcheck/lib" "$cppcheck/lib/mathlib.cpp" \
    >/dev/null 2>&1 || true)
keep cppcheck "$work/cppcheck-build/cppcheck"
echo "Reports written under $out"
