#!/bin/bash
# Runs a Windows program under Wine; ctest uses it as the emulator of the
# cross-compiled test programs.
#
#   wine-run.sh [--prefix DIR] PROGRAM.exe [ARGS...]
#
# DIR is the Wine prefix (default: $WINEPREFIX); it is booted and configured
# on first use. The program's exit status is passed on. Without a DISPLAY the
# program gets an Xvfb display of its own for the length of the run.
set -u
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
# shellcheck source=wine-env.sh
. "$here/wine-env.sh"

prefix="${WINEPREFIX-}"
if [ "${1-}" = "--prefix" ]; then
  prefix="$2"
  shift 2
fi
if [ -z "$prefix" ] || [ $# -lt 1 ]; then
  echo "usage: wine-run.sh [--prefix DIR] PROGRAM.exe [ARGS...]" >&2
  exit 2
fi
calltree_wine_env "$prefix"
own_display=""
if [ -z "${DISPLAY-}" ]; then
  calltree_start_xvfb || exit 1
  own_display=yes
fi
calltree_start_wineserver 30
calltree_prepare_prefix || { echo "wine-run.sh: cannot prepare $WINEPREFIX" >&2; exit 1; }

# A console program's text-mode output comes with CR LF under Wine. ctest and
# GoogleTest's test discovery read it through CMake, which drops the CR of
# each CR LF, so test names come out clean; nothing to filter here.
if [ -z "$own_display" ]; then
  exec wine "$@"
fi
wine "$@"
status=$?
calltree_stop_xvfb
exit "$status"
