#!/bin/bash
# Sets up the machine, then builds and tests calltree twice: natively (g++,
# AddressSanitizer + UBSan) and as 32-bit Windows programs, whose tests run
# under Wine on an Xvfb display. Exits non-zero if any step fails.
set -uo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"

failed=()
# step NAME COMMAND...: runs one step, notes its time and whether it failed.
step() {
  local name="$1" start=$SECONDS
  shift
  echo "=== $name"
  if "$@"; then
    echo "=== $name: done in $((SECONDS - start)) s"
  else
    echo "=== $name: FAILED after $((SECONDS - start)) s"
    failed+=("$name")
    return 1
  fi
}

# Test counts over all ctest runs, from ctest's closing line
# "NN% tests passed, F tests failed out of N".
passed=0
failed_tests=0
# As many tests at once as there are processors (at least 2), not the
# presets' fixed 8: on a CI machine of 2 cores, 8 Windows programs at once on
# one Xvfb display stretch every wait of the GUI tests.
jobs="$(nproc 2>/dev/null || echo 2)"
[ "$jobs" -ge 2 ] 2>/dev/null || jobs=2
# The Windows programs share one wineserver and one display: past 8 at once
# a GUI test's 15 s wait for a window that starts is sometimes missed (on
# 15 cores, about one run in two), so they run at most 8 at a time, and a
# test that fails is run once more: one that fails twice fails the run.
win32_jobs=$((jobs < 8 ? jobs : 8))
run_ctest() {
  local log status line total failures
  local options=(--parallel "$jobs")
  [ "$1" != win32 ] || options=(--parallel "$win32_jobs" --repeat until-pass:2)
  log="$(mktemp)"
  ctest --preset "$1" "${options[@]}" 2>&1 | tee "$log"
  status=$?
  line="$(grep -E '^[0-9]+% tests passed, [0-9]+ tests? failed out of [0-9]+' "$log" | tail -n 1)"
  rm -f "$log"
  if [ -n "$line" ]; then
    total="${line##* out of }"
    failures="$(sed -E 's/.* ([0-9]+) tests? failed.*/\1/' <<<"$line")"
    passed=$((passed + total - failures))
    failed_tests=$((failed_tests + failures))
  fi
  return "$status"
}

# build_and_test PRESET: configure, build and run the tests of one preset.
build_and_test() {
  step "$1 configure" cmake --preset "$1" &&
    step "$1 build" cmake --build --preset "$1" &&
    step "$1 tests" run_ctest "$1"
}

step "set-up" bash scripts/setup.sh || exit 1

build_and_test native

# The Windows tests share one Wine prefix and one display. A wineserver of
# this run's own is started here, detached from ctest's pipes and running
# until the end (see calltree_start_wineserver): one left over from the
# set-up could end during the build, and the next one would be started by a
# test holding ctest's pipe.
# shellcheck source=../cmake/wine-env.sh
. cmake/wine-env.sh
calltree_wine_env "$root/build-win32/wineprefix"
stop_wine() {
  wineserver -k >/dev/null 2>&1 || true
  calltree_stop_xvfb
}
trap stop_wine EXIT
if calltree_start_xvfb; then
  echo "Xvfb on DISPLAY=$DISPLAY"
  wineserver -k >/dev/null 2>&1 || true
  calltree_start_wineserver
  build_and_test win32
else
  failed+=("Xvfb")
fi

# --- Hardening hook ---------------------------------------------------------
# The release packages (built and looked into, never installed), the bounded fuzz
# run (about a minute) and the static analysis go here, each as one
# `step NAME COMMAND...` line, so their failures count like the others.
hardening_checks() {
  step "release packages" bash tests/release/check-release.sh
  step "fuzz (60 s)" bash scripts/fuzz.sh
  step "static analysis" bash scripts/static-analysis.sh
}
hardening_checks
# ----------------------------------------------------------------------------

[ ${#failed[@]} -eq 0 ] || echo "Failed steps: ${failed[*]}"
echo "tests: $passed passed, $failed_tests failed"
[ ${#failed[@]} -eq 0 ]
