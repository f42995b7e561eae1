#!/bin/bash
# Runs a Windows program under Wine; ctest uses it as the emulator of the
# cross-compiled test programs.
#
#   wine-run.sh [--prefix DIR] PROGRAM.exe [ARGS...]
#
# DIR is the Wine prefix (default: $WINEPREFIX); it is booted and configured
# on first use. The program's exit status is passed on. Without a DISPLAY it
# gets the Xvfb display that the programs of the prefix share.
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
# Wine takes only an absolute prefix; a relative one is taken from the
# current directory, as a user typing it expects.
case "$prefix" in
  /*) ;;
  *) prefix="$(pwd)/$prefix" ;;
esac
calltree_wine_env "$prefix"
if [ -z "${DISPLAY-}" ]; then
  calltree_shared_xvfb || { echo "wine-run.sh: no display" >&2; exit 1; }
fi
calltree_start_wineserver 30
calltree_prepare_prefix || { echo "wine-run.sh: cannot prepare $WINEPREFIX" >&2; exit 1; }

# A console program's text-mode output comes with CR LF under Wine. ctest and
# GoogleTest's test discovery read it through CMake, which drops the CR of
# each CR LF, so test names come out clean; nothing to filter here.
exec wine "$@"
