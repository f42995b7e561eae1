#!/bin/bash
# Makes docs/kcachegrind.png, the picture of KCachegrind in the README: the
# bundled sample report (examples/sample/prof.log) converted with
# `calltree-print --format callgrind` and opened in KCachegrind on a virtual
# display, with "evaluate" chosen and its call graph shown.
#
#   bash scripts/kcachegrind-screenshot.sh [OUTPUT.png]
#
# KCachegrind (Debian package kcachegrind, with much of KDE) is installed
# here, not by setup.sh: only this picture needs it. Run it again when the
# callgrind output changes, and commit the picture.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
output="${1:-$root/docs/kcachegrind.png}"

if ! command -v kcachegrind >/dev/null; then
  sudo=()
  [ "$(id -u)" -ne 0 ] && sudo=(sudo)
  "${sudo[@]}" apt-get update -q
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive \
    apt-get install -y -q --no-install-recommends kcachegrind
fi
command -v xvfb-run >/dev/null || bash scripts/setup.sh >/dev/null
cmake --preset native >/dev/null
cmake --build --preset native --target calltree-print >/dev/null

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
# callgrind.out.* is the name KCachegrind recognises as its format.
profile="$work/callgrind.out.sample"
build-native/print/calltree-print --format callgrind -o "$profile" examples/sample/prof.log \
  2>/dev/null
# A home of its own: no settings of this machine's user, no tip of the day.
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config"
mkdir -p "$XDG_CONFIG_HOME"
printf '[TipOfDay]\nRunOnStart=false\n' >"$XDG_CONFIG_HOME/kcachegrindrc"
mkdir -p "$(dirname "$output")"
# shellcheck disable=SC2016
# KCachegrind wants a session bus: one of its own, ended with it.
xvfb-run -a -s "-screen 0 1200x760x24" dbus-run-session -- bash -c '
  kcachegrind "$1" >"$3/kcachegrind.log" 2>&1 &
  app=$!
  # Wait for its main window, then choose "evaluate" in the flat profile.
  for _ in $(seq 60); do
    window="$(xdotool search --name "callgrind.out.sample" 2>/dev/null | head -n 1 || true)"
    [ -n "$window" ] && break
    sleep 1
  done
  [ -n "$window" ] || { cat "$3/kcachegrind.log" >&2; kill "$app"; exit 1; }
  xdotool windowsize "$window" 1200 760 windowmove "$window" 0 0
  sleep 3
  # The window fills the screen, so these places hold: the second row of the
  # flat profile (evaluate, by inclusive time) and the "Call Graph" tab.
  xdotool mousemove 150 157 click 1
  sleep 1
  xdotool mousemove 521 716 click 1
  sleep 3
  import -window root "$2"
  kill "$app"
' screenshot "$profile" "$output" "$work"
echo "wrote $output"
