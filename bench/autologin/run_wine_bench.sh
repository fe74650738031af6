#!/usr/bin/env bash
# Loading a 10,000-row "res_autologin" natively (bench build) and under Wine (win build), in one
# run, with the ratio. Source tools/wine-env.sh and run wine_env_up first.
#   bench/autologin/run_wine_bench.sh [build/bench] [build/win] [--quick]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
bench_dir=${1:-$root/build/bench}
win_dir=${2:-$root/build/win}
native=$("$bench_dir/bin/autologin_bench" ${3:-})
echo "$native"
wine_out=$(wine "$win_dir/bin/autologin_load_bench.exe" ${3:-} | tr -d '\r')
echo "$wine_out"
native_ns=$(awk '/^native_load_ns/ {print $2}' <<<"$native")
parse_ns=$(awk '/^wine_parse_load_ns/ {print $2}' <<<"$wine_out")
full_ns=$(awk '/^wine_full_load_ns/ {print $2}' <<<"$wine_out")
awk -v n="$native_ns" -v p="$parse_ns" -v f="$full_ns" 'BEGIN {
  printf "native parse+load %.1f ms; Wine parse+load %.1f ms (x%.2f); Wine full load over loopback %.1f ms (x%.2f)\n",
         n / 1e6, p / 1e6, p / n, f / 1e6, f / n }'
