#!/bin/bash
# Builds the release packages and checks them as a user receives them: the
# Windows zip holds exactly the files it should, under one folder named for
# the version; the Debian package installs, and the installed calltree-print
# reports the project version and reads the sample report.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
cd "$root"

version="$(sed -nE 's/^project\(calltree VERSION ([0-9.]+).*/\1/p' CMakeLists.txt)"
[ -n "$version" ] || { echo "check-release: no project version in CMakeLists.txt" >&2; exit 1; }
bash scripts/release.sh >/dev/null

zip="build-release-win32/calltree-$version-win32.zip"
deb="build-release-linux/calltree-print_${version}_$(dpkg --print-architecture).deb"
fail=0
check() {  # check WHAT COMMAND...: runs COMMAND, reports WHAT when it fails
  local what="$1"
  shift
  if "$@"; then echo "ok: $what"; else echo "FAILED: $what" >&2; fail=1; fi
}

expected="$(printf '%s\n' LICENSE README.md calltree-print.exe calltree.exe sample/ sample/calc.c \
  sample/prof.log | sed "s#^#calltree-$version-win32/#")"
listed="$(python3 -c 'import sys, zipfile; print("\n".join(sorted(zipfile.ZipFile(sys.argv[1]).namelist())))' "$zip")"
check "the zip holds exactly the programs, the sample, README and licence" \
  test "$listed" = "$expected"
# Each program in the zip is a 32-bit Windows executable that needs no DLL of MinGW's.
for exe in calltree.exe calltree-print.exe; do
  tmp="$(mktemp -d)"
  python3 -c 'import sys, zipfile; zipfile.ZipFile(sys.argv[1]).extract(sys.argv[2], sys.argv[3])' \
    "$zip" "calltree-$version-win32/$exe" "$tmp"
  check "$exe is a PE32 Intel 80386 program" \
    bash -c "i686-w64-mingw32-objdump -f '$tmp/calltree-$version-win32/$exe' | grep -q 'file format pei-i386'"
  check "$exe needs no MinGW DLL" \
    bash -c "! i686-w64-mingw32-objdump -p '$tmp/calltree-$version-win32/$exe' | grep -qiE 'DLL Name: (libgcc|libstdc|libwinpthread)'"
  rm -rf "$tmp"
done

sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
check "the Debian package installs" bash -c "${sudo[*]} dpkg -i '$deb' >/dev/null"
check "the installed calltree-print reports version $version" \
  bash -c "/usr/bin/calltree-print --version | grep -qF '$version'"
check "the installed calltree-print reads the sample report" \
  bash -c "/usr/bin/calltree-print examples/sample/prof.log 2>/dev/null | grep -q 'called by'"
check "the package's licence is where Debian keeps it" test -f /usr/share/doc/calltree-print/copyright
exit $fail
