#!/bin/bash
# Rebuilds the pairs of reports that the --diff tests compare, under
# tests/fixtures/diff/: each pair is one program before and after a change,
# built with gcc -pg, run, and reported by gprof in full (flat profile, call
# graph, index). Counts are the same on every run; times are sampled and
# differ a little. The programs are the .c files beside the reports:
#   loop-base.txt, loop-new.txt        loop.c; in NEW hash_block's loop runs twice as long
#   loop-1x.txt, loop-3x.txt           loop.c's base build doing its work once and 3 times
#   rename-base.txt, rename-new.txt    rename.c; in NEW compute_sum is called sum_values
#   statics-base.txt, statics-new.txt  statics_*.c: static step and tick in two files;
#                                      in NEW a's step does twice the work
#   cycle-base.txt, cycle-new.txt      cycle.c; in NEW a second cycle comes first,
#                                      so the first one's <cycle N> changes
#   lua-O0.txt.xz, lua-O2.txt.xz       Lua 5.4 from Debian's source, built -O0 -pg and
#                                      -O2 -pg, running examples/real/workload.lua 25 times
#                                      (lua-workload.lua)
# A report against itself needs no pair of its own: the tests use
# examples/sample/prof.log.
# The Lua pair needs deb-src lines for Debian's main archive (added when
# missing); --no-lua leaves it as it is.
# Usage: scripts/make-diff-reports.sh [--no-lua] [WORKDIR]
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
out=$root/tests/fixtures/diff
lua=yes
if [ "${1:-}" = "--no-lua" ]; then
  lua=no
  shift
fi
work=${1:-$(mktemp -d "${TMPDIR:-/tmp}/calltree-diff.XXXXXX")}
mkdir -p "$work"

# report NAME PROGRAM [ARGUMENTS]: runs PROGRAM in its folder and writes
# gprof's full report of the run as NAME.txt.
report() {
  local name=$1 program=$2
  shift 2
  (cd "$(dirname "$program")" && rm -f gmon.out && "$program" "$@" >/dev/null &&
    gprof "$program" gmon.out >"$out/$name.txt")
  echo "  $out/$name.txt"
}

# build NAME GCC-ARGUMENTS...: a -O0 -pg build of the sources named, as WORKDIR/NAME.
build() {
  local name=$1
  shift
  gcc -pg -O0 -o "$work/$name" "$@"
}

build loop-base "$out/loop.c"
build loop-new -DHASH_PASSES=2 "$out/loop.c"
report loop-base "$work/loop-base"
report loop-new "$work/loop-new"
report loop-1x "$work/loop-base" 1
report loop-3x "$work/loop-base" 3

build rename-base "$out/rename.c"
build rename-new -DRENAMED "$out/rename.c"
report rename-base "$work/rename-base"
report rename-new "$work/rename-new"

statics=("$out/statics_main.c" "$out/statics_a.c" "$out/statics_b.c")
build statics-base "${statics[@]}"
build statics-new -DA_STEP_WORK=2 "${statics[@]}"
report statics-base "$work/statics-base"
report statics-new "$work/statics-new"

build cycle-base "$out/cycle.c"
build cycle-new -DSECOND_CYCLE "$out/cycle.c"
report cycle-base "$work/cycle-base"
report cycle-new "$work/cycle-new"

if [ "$lua" = yes ]; then
  . "$root/scripts/debian-source.sh"
  ensure_deb_src
  for level in O0 O2; do
    build_lua "$work/lua-$level" -"$level"
    (cd "$work/lua-$level" && rm -f gmon.out && ./lua "$out/lua-workload.lua" "$root/examples/real/workload.lua" >/dev/null &&
      gprof ./lua gmon.out | xz -9 >"$out/lua-$level.txt.xz")
    echo "  $out/lua-$level.txt.xz: $(xz -dc "$out/lua-$level.txt.xz" | wc -c) bytes"
  done
fi
echo "Reports written under $out"
