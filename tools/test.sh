#!/usr/bin/env bash
# Every test of the project: the native build under ASan/UBSan, the threaded classes under
# ThreadSanitizer, the fuzz targets over their corpora, a benchmark smoke run, then the Windows
# build with its tests under Wine.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
started=$(date +%s)

./tools/deps.sh

step() { printf '\n== %s (%ds)\n' "$1" $(( $(date +%s) - started )); }

# A private PostgreSQL cluster for the database and service tests of both builds, in a folder
# the postgres user can enter wherever the clone lives; stopped and removed at the end.
pg_dir=$(mktemp -d "${TMPDIR:-/tmp}/kelvara-pg.XXXXXX")
chmod 755 "$pg_dir"
finish() {
  tools/pg-cluster.sh stop "$pg_dir" >/dev/null 2>&1 || true
  rm -rf "$pg_dir"
}
trap finish EXIT
step "PostgreSQL cluster for the database tests"
eval "$(tools/pg-cluster.sh start "$pg_dir")"

step "native build, ASan/UBSan"
cmake --preset host >/dev/null
cmake --build --preset host
ctest --preset host

step "sockets, database helpers and service under ThreadSanitizer"
cmake --preset tsan >/dev/null
cmake --build --preset tsan
ctest --preset tsan

step "fuzz targets over their corpora"
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz
./tools/fuzz.sh smoke

step "benchmarks (smoke)"
cmake --preset bench >/dev/null
cmake --build --preset bench
for b in build/bench/bin/*_bench; do "$b" --quick >/dev/null; done

step "Windows build, tests under Wine"
./tools/test-win.sh

step "all tests passed"
