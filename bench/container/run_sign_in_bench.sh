#!/usr/bin/env bash
# Runs the sign-in benchmark: the stand-in service (build/service, built when missing) on free
# loopback ports with a state folder of its own, and sign_in_bench.exe (win build) under Wine.
# Source tools/wine-env.sh and run wine_env_up first.   bench/container/run_sign_in_bench.sh [build/win] [--quick]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
win_dir=${1:-$root/build/win}
state=$(mktemp -d /tmp/kelvara_sign_in_bench.XXXXXX)
pid=
trap '[[ -n "$pid" ]] && kill -TERM "$pid" 2>/dev/null && wait "$pid" 2>/dev/null; rm -rf "$state"' EXIT
"$root/service/start.sh" --build-only
"$root/build/service/bin/kelvara-service" --state "$state" --login-port 0 --cp-port 0 --syncmgr-port 0 \
  --sync-port 0 --site-port 0 --demo </dev/null >"$state/service.log" 2>&1 &
pid=$!
for _ in $(seq 1 200); do
  grep -qx ready "$state/listen.txt" 2>/dev/null && break
  kill -0 "$pid" 2>/dev/null || { cat "$state/service.log" >&2; exit 1; }
  sleep 0.05
done
grep -qx ready "$state/listen.txt" 2>/dev/null || { echo "the service did not start" >&2; exit 1; }
login=$(awk '$1 == "login" { print $3 }' "$state/listen.txt")
wine "$win_dir/bin/sign_in_bench.exe" "$login" ${2:-}
