# shellcheck shell=bash
# Shared by scripts/make-real-reports.sh and scripts/make-diff-reports.sh
# (sourced, not run): Debian source packages unpacked into $work, which the
# script sets, and Lua built from its source with -pg.

# Adds Debian's source archive to apt when it is not there.
ensure_deb_src() {
  local sudo=()
  [ "$(id -u)" -eq 0 ] || sudo=(sudo)
  if ! apt-get source --print-uris lua5.4 >/dev/null 2>&1; then
    echo "Adding Debian's source archive to apt"
    "${sudo[@]}" tee /etc/apt/sources.list.d/calltree-src.sources >/dev/null <<'SOURCES'
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SOURCES
    "${sudo[@]}" apt-get update -q
  fi
}

# source_of PACKAGE: unpacks the Debian source of PACKAGE in $work, prints its folder.
source_of() {
  # shellcheck disable=SC2154 # $work is the sourcing script's
  (cd "$work" && { ls -d "$1"-*/ >/dev/null 2>&1 || apt-get source -q "$1" >/dev/null 2>&1; } &&
    cd "$(ls -d "$1"-*/ | head -n 1)" && pwd)
}

# build_lua FOLDER GCC-OPTIONS...: Lua 5.4's interpreter, built with -pg and
# the options given, as FOLDER/lua.
build_lua() {
  local folder=$1 lua file sources=()
  shift
  lua=$(source_of lua5.4)
  mkdir -p "$folder"
  # Debian's luaconf.h includes a header that its packaging makes.
  echo "#define DEB_HOST_MULTIARCH \"$(gcc -print-multiarch)\"" >"$folder/lua5.4-deb-multiarch.h"
  # The interpreter: every source file but the compiler's (luac.c).
  for file in "$lua"/src/*.c; do
    [ "$(basename "$file")" = luac.c ] || sources+=("$(basename "$file")")
  done
  (cd "$lua/src" && gcc -pg "$@" -DLUA_USE_LINUX -I"$folder" -o "$folder/lua" "${sources[@]}" -lm -ldl)
}
