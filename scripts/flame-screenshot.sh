#!/bin/bash
# Makes docs/flame-graph.png, the flame graph picture of the README: the
# estimated call tree of cppcheck's real report (examples/real/cppcheck.txt.xz)
# written by `calltree-print --format flame --short-names` and rendered by
# headless Chromium (which setup.sh installs), nothing fetched but the file.
#
#   bash scripts/flame-screenshot.sh [OUTPUT.png]
#
# Run it again when the flame graph's look changes, and commit the picture.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
output="${1:-$root/docs/flame-graph.png}"
chromium="$(command -v chromium || command -v chromium-browser || true)"
[ -n "$chromium" ] || { echo "flame-screenshot.sh: no chromium (scripts/setup.sh installs it)" >&2; exit 1; }
cmake --preset native >/dev/null
cmake --build --preset native --target calltree-print >/dev/null

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
xz -dc examples/real/cppcheck.txt.xz >"$work/cppcheck.txt"
build-native/print/calltree-print --format flame --short-names -o "$work/flame.svg" \
  "$work/cppcheck.txt"
# The picture is as tall as the graph.
height="$(sed -n 's/^<svg [^>]* height="\([0-9]*\)".*/\1/p' "$work/flame.svg")"
mkdir -p "$(dirname "$output")"
"$chromium" --headless --no-sandbox --disable-gpu --no-first-run --hide-scrollbars \
  --disable-extensions --disable-background-networking --disable-component-update \
  --user-data-dir="$work/profile" --host-resolver-rules="MAP * ~NOTFOUND" \
  --window-size="1200,$height" --screenshot="$output" "file://$work/flame.svg" \
  >/dev/null 2>&1
echo "flame-screenshot.sh: wrote $output"
