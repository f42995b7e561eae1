#!/bin/bash
# Installs what calltree's build and tests need on Debian 12 and prepares the
# Wine prefix the Windows tests run in. Safe to re-run: when every package is
# there already it does not touch apt. Run as root, or as a user with sudo.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

packages=(
  # Native build and unit tests
  build-essential gcc g++ cmake ninja-build
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  # gprof, to profile the sample programs and for Run; python3 for the scripts
  binutils python3
  # The 32-bit Windows build: the posix thread-model compilers (GoogleTest
  # needs std::mutex), windres, and i686-w64-mingw32-gprof
  g++-mingw-w64-i686-posix gcc-mingw-w64-i686-posix binutils-mingw-w64-i686
  # Running the Windows programs: Wine, a virtual display, the dialog font
  wine wine32:i386 xvfb xauth fonts-wine
  # Driving windows and taking screenshots
  xdotool imagemagick x11-utils x11-apps
  # Fuzzing (libFuzzer's runtime) and static analysis
  clang libclang-rt-14-dev clang-tidy clang-format cppcheck
  # The exports' real clients: callgrind_annotate (valgrind) and Graphviz's dot;
  # dpkg-dev for the Debian package's dependencies, unzip to look into the zip
  valgrind graphviz dpkg-dev unzip xz-utils
  # The estimated trees' clients: the flame graph and speedscope in headless
  # Chromium
  chromium
)
# npm, to install speedscope into the build tree, unless Node.js brought its
# own (Debian's nodejs comes without it; a Node.js from elsewhere may hold it).
command -v npm >/dev/null || packages+=(npm)

missing=()
for package in "${packages[@]}"; do
  status="$(dpkg-query -W -f='${db:Status-Abbrev}' "$package" 2>/dev/null || true)"
  [ "$status" = "ii " ] || missing+=("$package")
done

if [ ${#missing[@]} -gt 0 ]; then
  sudo=()
  if [ "$(id -u)" -ne 0 ]; then
    command -v sudo >/dev/null || { echo "setup.sh: run as root or install sudo" >&2; exit 1; }
    sudo=(sudo)
  fi
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  # wine32 is a 32-bit (i386) package.
  if ! dpkg --print-foreign-architectures | grep -qx i386; then
    "${sudo[@]}" dpkg --add-architecture i386
  fi
  "${sudo[@]}" apt-get update -q
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive \
    apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

# The Wine prefix of the win32 build tree (as the user who runs the tests:
# Wine refuses a prefix that belongs to someone else).
"$root/cmake/wine-prefix.sh" "$root/build-win32/wineprefix"
# speedscope, the flame graph viewer the folded stacks are tested in, at a
# pinned version into the native build tree (not system-wide), as the user
# who runs the tests. Only when it is not there at that version.
speedscope_version=1.25.0
clients="$root/build-native/clients"
if ! grep -qs "\"version\": \"$speedscope_version\"" \
  "$clients/node_modules/speedscope/package.json"; then
  mkdir -p "$clients"
  npm install --prefix "$clients" --no-audit --no-fund --loglevel=error \
    "speedscope@$speedscope_version"
fi
echo "Set-up done."
