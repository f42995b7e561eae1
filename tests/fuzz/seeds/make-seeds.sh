#!/usr/bin/env bash
# Remakes the real gprof reports among the fuzz seeds in ../corpus from the
# two programs beside this script (gcc -pg, then gprof: brief, full,
# traditional and CRLF forms), plus a small generated report. Timings differ
# from run to run; the shapes of the lines do not.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
corpus="$here/../corpus"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cd "$work"

gcc -pg -O0 -fno-inline "$here/cycle_recursion.c" -o cycle_recursion
./cycle_recursion >/dev/null
gprof -b cycle_recursion gmon.out >"$corpus/c_cycle_recursion_brief.txt"
gprof cycle_recursion gmon.out >"$corpus/c_cycle_recursion_full.txt"
gprof -T cycle_recursion gmon.out >"$corpus/c_cycle_recursion_traditional.txt"
sed 's/$/\r/' "$corpus/c_cycle_recursion_brief.txt" >"$corpus/c_cycle_recursion_crlf.txt"

g++ -pg -O1 "$here/templates.cpp" -o templates
./templates >/dev/null
gprof -b templates gmon.out >"$corpus/cpp_templates_brief.txt"

generator="${GENERATE_REPORT:-$here/../../../build-native/tests/support/generate_report/generate-report}"
if [[ -x "$generator" ]]; then
  "$generator" --seed 3 --functions 40 --hub-callers 30 --fan-out 20 -o "$corpus/generated_40.txt"
fi
