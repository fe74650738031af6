#!/usr/bin/env bash
# Runs the sign-in benchmark: the stand-in service (build/service, built when missing) on free
# loopback ports with a state folder of its own, and sign_in_bench.exe (win build) under Wine.
# Source tools/wine-env.sh and run wine_env_up first.   bench/container/run_sign_in_bench.sh [build/win] [--quick]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
win_dir=${1:-$root/build/win}
state=$(mktemp -d /tmp/kelvara_sign_in_bench.XXXXXX)
script="$root/tests/container/sign_in_service.sh"
trap 'sh "$script" stop stop "$state" >/dev/null 2>&1 || true; rm -rf "$state"' EXIT
sh "$script" build build "$state"
sh "$script" start start "$state"
login=$(awk '$1 == "login" { print $3 }' "$state/listen.txt")
wine "$win_dir/bin/sign_in_bench.exe" "$login" ${2:-}
