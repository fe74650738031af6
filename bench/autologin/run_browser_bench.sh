#!/usr/bin/env bash
# A finished 200-input page to filled fields with 10,000 stored logins: the host-side steps
# natively (bench build) and the whole COM path under Wine (win build), in one run, with the ratio.
# Source tools/wine-env.sh and run wine_env_up first.
#   bench/autologin/run_browser_bench.sh [build/bench] [build/win] [--quick]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
bench_dir=${1:-$root/build/bench}
win_dir=${2:-$root/build/win}
native=$("$bench_dir/bin/browser_fill_bench" ${3:-})
echo "$native"
wine_out=$(wine "$win_dir/bin/browser_watcher_bench.exe" ${3:-} | tr -d '\r')
echo "$wine_out"
native_ns=$(awk '/^native_fill_ns/ {print $2}' <<<"$native")
whole_ns=$(awk '/^wine_whole_path_ns/ {print $2}' <<<"$wine_out")
awk -v n="$native_ns" -v w="$whole_ns" 'BEGIN {
  printf "host-side fill %.3f ms (goal < 1 ms); whole path under Wine %.3f ms (x%.1f)\n", n / 1e6, w / 1e6, w / n }'
