#!/bin/bash
# The main job: sets up, builds the Windows programs (and calltree-print for
# Linux, build-native/print/calltree-print) and opens a gprof report
# (by default the bundled sample, examples/sample/prof.log) in the browser,
# calltree.exe, under Wine.
#
#   bash scripts/run.sh [REPORT]
#
# REPORT is read relative to the folder the script is started from.
# With a DISPLAY the window opens there and the script ends when you close it.
# Without one (a server, CI) it opens on a virtual display, saves a screenshot
# to build-win32/run.png (the message box, when the report cannot be shown),
# closes the window and prints the report's call tree.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
report="${1:-$root/examples/sample/prof.log}"
if [ ! -f "$report" ]; then
  echo "run.sh: no report $report" >&2
  exit 1
fi
# Whole, before the script moves to the repository: Wine reads a path that
# starts with "/" on the drive of its current folder, Z:, which is "/".
report="$(cd "$(dirname -- "$report")" && pwd)/$(basename -- "$report")"
cd "$root"

bash scripts/setup.sh >/dev/null
cmake --preset win32 >/dev/null
cmake --build --preset win32 --target calltree calltree-print
browser=build-win32/app/calltree.exe
# calltree-print for this machine too: the README's examples call it, as
# build-native/print/calltree-print.
cmake --preset native >/dev/null
cmake --build --preset native --target calltree-print
echo "calltree-print for Linux: $root/build-native/print/calltree-print"

# shellcheck source=../cmake/wine-env.sh
. cmake/wine-env.sh
calltree_wine_env "$root/build-win32/wineprefix"
calltree_prepare_prefix

print_call_tree() {
  wine build-win32/print/calltree-print.exe "$report"
}

if [ -n "${DISPLAY-}" ]; then
  exec wine "$browser" "$report"
fi

trap calltree_stop_xvfb EXIT
calltree_start_xvfb
calltree_start_wineserver 30
wine "$browser" "$report" </dev/null &
browser_pid=$!
# The browser, or the box that says why the report could not be shown
# (captioned "Error"), which comes before the browser.
screenshot="$root/build-win32/run.png"
if window="$(timeout 60 xdotool search --sync --onlyvisible --name '^(Function Call Tree( - .*)?|Error)$')"; then
  sleep 1
  import -window root "$screenshot"
  if [ "$(xdotool getwindowname "${window%%$'\n'*}")" = Error ]; then
    echo "calltree.exe could not show $report: its message box is in the screenshot, $screenshot"
    # Enter closes the box; the browser then opens empty.
    xdotool key Return
    timeout 30 xdotool search --sync --onlyvisible --name '^Function Call Tree( - .*)?$' >/dev/null || true
    sleep 1
  else
    echo "calltree.exe opened $report on a virtual display; screenshot: $screenshot"
  fi
  # Escape, typed as a user would, ends the dialog.
  xdotool key Escape
else
  echo "calltree.exe showed no window within 60 s" >&2
fi
# Whatever is still running 10 s later is ended by force.
for _ in $(seq 100); do
  kill -0 "$browser_pid" 2>/dev/null || break
  sleep 0.1
done
kill "$browser_pid" 2>/dev/null || true
status=0
wait "$browser_pid" || status=$?
echo "calltree.exe ended with status $status. The call tree of $report:"
print_call_tree
exit "$status"
