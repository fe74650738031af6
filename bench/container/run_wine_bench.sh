#!/usr/bin/env bash
# Runs the client socket throughput benchmark: the native peer (bench build) on a free loopback
# port and clientsocket_bench.exe (win build) under Wine. Source tools/wine-env.sh and run
# wine_env_up first.   bench/container/run_wine_bench.sh [build/bench] [build/win] [--quick]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
bench_dir=${1:-$root/build/bench}
win_dir=${2:-$root/build/win}
port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
"$bench_dir/bin/socket_bench_peer" "$port" &
peer=$!
trap 'kill $peer 2>/dev/null || true' EXIT
sleep 0.3
wine "$win_dir/bin/clientsocket_bench.exe" "$port" ${3:-}
