#!/bin/bash
# Makes docs/calltree.png, the picture of the browser in the README:
# calltree.exe under Wine on a virtual display, opened on the bundled sample
# report (examples/sample/prof.log), with "evaluate" chosen in Functions and
# its child "next_token" chosen in Children.
#
#   bash scripts/screenshot.sh [OUTPUT.png]
#
# Run it again when the dialog's look changes, and commit the picture.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
output="${1:-$root/docs/calltree.png}"
report="$root/examples/sample/prof.log"
function_name=evaluate
child_name=next_token

bash scripts/setup.sh >/dev/null
cmake --preset win32 >/dev/null
cmake --build --preset win32 --target calltree screenshot_pose >/dev/null

# shellcheck source=../cmake/wine-env.sh
. "$root/cmake/wine-env.sh"
calltree_wine_env "$root/build-win32/wineprefix"
work="$(mktemp -d)"
driver=""
stop() {
  [ -n "$driver" ] && kill "$driver" 2>/dev/null
  calltree_stop_xvfb
  rm -rf "$work"
}
trap stop EXIT
calltree_start_xvfb
calltree_prepare_prefix
calltree_start_wineserver

wine "$root/build-win32/tests/gui/screenshot_pose.exe" "$root/build-win32/app/calltree.exe" \
  "$report" "$function_name" "$child_name" "$work/taken" </dev/null >"$work/pose.txt" 2>&1 &
driver=$!
if ! calltree_wait_for_ready "$work/pose.txt" "$driver" 600; then
  cat "$work/pose.txt" >&2
  echo "screenshot.sh: the browser could not be set up" >&2
  exit 1
fi
# Wine draws the frame and caption itself (no window manager), so the X
# window of the dialog is the whole dialog.
window="$(xwininfo -root -tree | awk '/"Function Call Tree( - [^"]*)?"/ { print $1; exit }')"
mkdir -p "$(dirname "$output")"
import -window "$window" "$output"
touch "$work/taken"
status=0
wait "$driver" || status=$?
driver=""
[ "$status" = 0 ] || { cat "$work/pose.txt" >&2; exit "$status"; }
echo "Screenshot: $output"
