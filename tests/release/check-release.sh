#!/bin/bash
# Builds the release packages and checks them as a user receives them: the
# Windows zip holds exactly the files it should, under one folder named for
# the version, with the users' README; the Debian package's control data and
# files are right, and its calltree-print, unpacked into a temporary folder
# (dpkg -x: nothing is installed), reports the project version and reads the
# sample report.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
cd "$root"

version="$(sed -nE 's/^project\(calltree VERSION ([0-9.]+).*/\1/p' CMakeLists.txt)"
[ -n "$version" ] || { echo "check-release: no project version in CMakeLists.txt" >&2; exit 1; }
# What the release build says goes to a file of its own, shown only when it fails.
unpacked="$(mktemp -d)"
trap 'rm -rf "$unpacked"' EXIT
bash scripts/release.sh >"$unpacked/release.log" || { cat "$unpacked/release.log"; exit 1; }
rm "$unpacked/release.log"

zip="build-release-win32/calltree-$version-win32.zip"
deb="build-release-linux/calltree-print_${version}_$(dpkg --print-architecture).deb"
fail=0
check() {  # check WHAT COMMAND...: runs COMMAND, reports WHAT when it fails
  local what="$1"
  shift
  if "$@"; then echo "ok: $what"; else echo "FAILED: $what" >&2; fail=1; fi
}

expected="$(printf '%s\n' LICENSE README.txt calltree-print.exe calltree.exe sample/ sample/calc.c \
  sample/prof.log | sed "s#^#calltree-$version-win32/#")"
listed="$(python3 -c 'import sys, zipfile; print("\n".join(sorted(zipfile.ZipFile(sys.argv[1]).namelist())))' "$zip")"
check "the zip holds exactly the programs, the sample, README and licence" \
  test "$listed" = "$expected"
# The users' README: of this version, with Windows line ends, and none of the
# developers' build folders and scripts.
check "the zip's README is the users' one, of version $version, with CR LF line ends" \
  python3 -c '
import sys, zipfile
text = zipfile.ZipFile(sys.argv[1]).read(sys.argv[2]).decode()
sys.exit(not (text.startswith("calltree %s for Windows\r\n" % sys.argv[3])
              and text.count("\n") == text.count("\r\n")
              and "build-win32" not in text and "scripts/" not in text))' \
  "$zip" "calltree-$version-win32/README.txt" "$version"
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

# The Debian package, looked into without installing it.
# (what dpkg-query says of a package it does not know is part of the answer)
installed() { dpkg-query -W -f='${Status} ${Version}' calltree-print 2>&1 || true; }
installed_before="$(installed)"
check "the package says what it is" \
  bash -c "dpkg-deb --info '$deb' | grep -qE '^ Package: calltree-print\$' &&
           dpkg-deb --info '$deb' | grep -qE '^ Version: $version\$' &&
           dpkg-deb --info '$deb' | grep -qE '^ Depends: .*libstdc\\+\\+6'"
dpkg -x "$deb" "$unpacked"
check "the package holds calltree-print in /usr/bin" test -x "$unpacked/usr/bin/calltree-print"
check "the package's calltree-print reports version $version" \
  bash -c "'$unpacked/usr/bin/calltree-print' --version | grep -qF '$version'"
check "the package's calltree-print reads the sample report" \
  bash -c "'$unpacked/usr/bin/calltree-print' examples/sample/prof.log | grep -q 'called by'"
check "the package's licence is where Debian keeps it" \
  test -f "$unpacked/usr/share/doc/calltree-print/copyright"
check "nothing was installed" test "$(installed)" = "$installed_before"
exit $fail
