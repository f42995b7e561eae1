#!/bin/bash
# Makes docs/call-tree.png, the picture of the call tree view in the README:
# calltree.exe under Wine on a virtual display, opened on SQLite's report
# (examples/real/sqlite.txt.xz), with "main" chosen, Ctrl+D pressed and "*"
# pressed in the view, which opens the hottest path to its end.
#
#   bash scripts/call-tree-screenshot.sh [OUTPUT.png]
#
# Needs what scripts/setup.sh installs (Wine, Xvfb, ImageMagick, xwininfo).
# Run it again when the view's look changes, and commit the picture.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
output="${1:-$root/docs/call-tree.png}"
function_name=main

cmake --preset win32 >/dev/null
cmake --build --preset win32 --target calltree call_tree_pose >/dev/null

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
report="$work/sqlite.txt"
xz -dc "$root/examples/real/sqlite.txt.xz" >"$report"
calltree_start_xvfb
calltree_prepare_prefix
calltree_start_wineserver

wine "$root/build-win32/tests/gui/call_tree_pose.exe" "$root/build-win32/app/calltree.exe" \
  "$report" "$function_name" "$work/taken" </dev/null >"$work/pose.txt" 2>&1 &
driver=$!
if ! calltree_wait_for_ready "$work/pose.txt" "$driver" 600; then
  cat "$work/pose.txt" >&2
  echo "call-tree-screenshot.sh: the view could not be set up" >&2
  exit 1
fi
# Wine draws the frame and caption itself (no window manager), so the X
# window of the view is the whole view.
window="$(xwininfo -root -tree | awk '/"Call tree from / { print $1; exit }')"
mkdir -p "$(dirname "$output")"
import -window "$window" "$output"
touch "$work/taken"
status=0
wait "$driver" || status=$?
driver=""
[ "$status" = 0 ] || { cat "$work/pose.txt" >&2; exit "$status"; }
echo "Screenshot: $output"
