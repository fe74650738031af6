#!/usr/bin/env bash
# The Windows stage of the tests on its own: the win build, then its tests under Wine in the
# private prefix on a private display (tools/wine-env.sh), brought up before and down after.
#   tools/test-win.sh [ctest arguments]        e.g. tools/test-win.sh -R OptionDialog
# tools/test.sh runs this as its last stage.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

./tools/deps.sh
source tools/wine-env.sh
trap wine_env_down EXIT
wine_env_up
cmake --preset win >/dev/null
cmake --build --preset win
ctest --preset win "$@"
