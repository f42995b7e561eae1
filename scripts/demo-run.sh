#!/bin/bash
# A demo of Run under Wine: calltree.exe profiles a sample program for real.
# The program (tests/unit/runner/profiled_sample.c, built with -pg by the
# cross compiler) runs under Wine and writes gmon.out; Run then starts
# "gprof PROGRAM", which finds the gprof bridge (a small gprof.exe) first on
# Wine's PATH; the bridge runs the Linux i686-w64-mingw32-gprof and waits for
# it, so prof.log receives a real report, and the browser shows it.
#
#   bash scripts/demo-run.sh [--auto]
#
# Everything happens in build-win32/run-demo/, made afresh: calltree.exe's
# current directory, holding the sample program, gmon.out and prof.log.
# With a DISPLAY the window opens there: press Run and choose
# profiled_sample.exe. With --auto, or without a DISPLAY (then on a virtual
# display), a scripted user presses Run and picks the program, the script
# saves a screenshot to build-win32/run-demo.png and prints what the window
# showed.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
auto=0
[ "${1-}" = "--auto" ] && auto=1

bash scripts/setup.sh >/dev/null
cmake --preset win32 >/dev/null
cmake --build --preset win32 --target calltree gprof_bridge profiled_sample run_demo
run_dir="$root/build-win32/tests/gui/run"

demo="$root/build-win32/run-demo"
rm -rf "$demo"
mkdir -p "$demo"
cp "$run_dir/profiled_sample.exe" "$demo/"
cd "$demo"

# shellcheck source=../cmake/wine-env.sh
. "$root/cmake/wine-env.sh"
calltree_wine_env "$root/build-win32/wineprefix"
interactive=0
[ "$auto" = 0 ] && [ -n "${DISPLAY-}" ] && interactive=1
if [ "$interactive" = 0 ]; then
  stop() {
    wineserver -k >/dev/null 2>&1 || true
    calltree_stop_xvfb
  }
  trap stop EXIT
  # Before any Wine program runs: the prefix's desktop takes the display of
  # the first program that needs one.
  [ -n "${DISPLAY-}" ] || calltree_start_xvfb
fi
calltree_prepare_prefix
calltree_start_wineserver
# Wine puts WINEPATH before the PATH of every Windows program it starts.
WINEPATH="$(winepath -w "$run_dir/bridge")"
export WINEPATH

if [ "$interactive" = 1 ]; then
  echo "In the window: press Run and choose profiled_sample.exe (in $demo)."
  echo "Then choose step: fill called it 10 times and total 6 times, 16 in all."
  exec wine "$root/build-win32/app/calltree.exe"
fi

wine "$run_dir/run_demo.exe" "$root/build-win32/app/calltree.exe" "$demo/profiled_sample.exe" \
  "$demo/screenshot-taken" </dev/null >"$demo/demo.txt" 2>"$demo/demo-errors.txt" &
driver=$!
if calltree_wait_for_ready "$demo/demo.txt" "$driver" 1200; then
  import -window root "$root/build-win32/run-demo.png"
  echo "Screenshot: build-win32/run-demo.png"
fi
touch "$demo/screenshot-taken"
status=0
wait "$driver" || status=$?
grep -v '^READY' "$demo/demo.txt"
# Wine's own notices go there too; show them only when something failed.
[ "$status" = 0 ] || cat "$demo/demo-errors.txt" >&2
echo "The call graph in prof.log, as the Linux gprof wrote it through the bridge:"
sed -n '/^index % time/,/^$/p' "$demo/prof.log" 2>/dev/null || echo "(no prof.log)"
exit "$status"
