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
  artifacts="$root/build/fuzz/artifacts"
  mkdir -p "$artifacts"
  log="$work.log"
  echo "fuzz: $name for ${seconds}s"
  # A finding stops the run with the fuzzer's whole report; the input it kept is in build/fuzz/artifacts.
  if ! "$target" -max_total_time="$seconds" -timeout=10 -print_final_stats=1 -artifact_prefix="$artifacts/$name-" \
      "$work" "$corpus" >"$log" 2>&1; then
    tail -n 80 "$log"
    echo "fuzz: $name found a fault; the input is in $artifacts" >&2
    exit 1
  fi
  tail -n 3 "$log"
done
