#!/bin/bash
# Builds the release packages: the Windows zip (calltree.exe, calltree-print.exe,
# the sample report, the users' README, packaging/README.txt, and the licence)
# and the Debian package of calltree-print, each with CPack from a Release
# build of its own. Prints the paths of the two packages;
# tests/release/check-release.sh checks them.
#   bash scripts/release.sh    # after scripts/setup.sh
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"

for preset in release-win32 release-linux; do
  mkdir -p "build-$preset"
  cmake --workflow --preset "$preset" >"build-$preset/release.log" 2>&1 || {
    cat "build-$preset/release.log" >&2
    echo "release: the $preset packages failed" >&2
    exit 1
  }
done
ls "$root"/build-release-win32/calltree-*-win32.zip "$root"/build-release-linux/calltree-print_*.deb
