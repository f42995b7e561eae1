#!/bin/bash
# Boots and configures the Wine prefix DIR for the tests, once; a no-op when
# it is ready already.
#
#   wine-prefix.sh DIR
set -u
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
# shellcheck source=wine-env.sh
. "$here/wine-env.sh"
if [ $# -ne 1 ]; then
  echo "usage: wine-prefix.sh DIR" >&2
  exit 2
fi
calltree_wine_env "$1"
calltree_prepare_prefix
