#!/usr/bin/env bash
# The component's site tree filled with 10,000 entries in 200 groups under Wine, with a plain tree
# view given the same items in the same run as the reference. Source tools/wine-env.sh and run
# wine_env_up first.
#   bench/autologin/run_tree_fill_bench.sh [build/win] [--quick]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
win_dir=${1:-$root/build/win}
wine "$win_dir/bin/tree_fill_bench.exe" ${2:-} | tr -d '\r'
