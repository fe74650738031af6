#!/usr/bin/env bash
# Every test of the project: the native build under sanitizers, the fuzz targets over their
# corpora, a benchmark smoke run, then the Windows build with its tests under Wine.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
started=$(date +%s)

./tools/deps.sh

step() { printf '\n== %s (%ds)\n' "$1" $(( $(date +%s) - started )); }

step "native build, ASan/UBSan"
cmake --preset host >/dev/null
cmake --build --preset host
ctest --preset host

step "fuzz targets over their corpora"
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz
./tools/fuzz.sh smoke

step "benchmarks (smoke)"
cmake --preset bench >/dev/null
cmake --build --preset bench
for b in build/bench/bin/*_bench; do "$b" --quick >/dev/null; done

step "Windows build, tests under Wine"
source tools/wine-env.sh
trap wine_env_down EXIT
wine_env_up
cmake --preset win >/dev/null
cmake --build --preset win
ctest --preset win

step "all tests passed"
