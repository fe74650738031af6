#!/usr/bin/env bash
# Runs the libFuzzer targets of build/fuzz over their corpora in fuzz/corpus/<target>.
#   tools/fuzz.sh smoke            each target briefly (CI)
#   tools/fuzz.sh long [seconds]   each target for a long run (by hand; default 600 s)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
mode=${1:-smoke}
seconds=${2:-600}
[[ $mode == smoke ]] && seconds=20
shopt -s nullglob
for target in "$root"/build/fuzz/bin/*_fuzz; do
  name=$(basename "$target")
  corpus="$root/fuzz/corpus/$name"
  work="$root/build/fuzz/corpus/$name"
  mkdir -p "$work"
  echo "fuzz: $name for ${seconds}s"
  "$target" -max_total_time="$seconds" -timeout=10 -print_final_stats=1 "$work" "$corpus" 2>&1 | tail -n 3
done
