#!/usr/bin/env bash
# Auto-fill in headless Chromium: DOMContentLoaded to filled fields with the host kept open
# (median, p90), the first load of a browser session, and a page that fills itself without the
# extension as the reference, in one run. Needs the win build (target chromium_fill_bench), the
# stand-in service built (service/start.sh --build-only) and the Wine environment:
#   source tools/wine-env.sh && wine_env_up && bench/browserhost/run_chromium_bench.sh [build/win]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
win_dir=${1:-$root/build/win}
# Every hop of a fill is a wake-up of another process; on a busy machine the waits dominate.
echo "machine: $(nproc) cores, load average $(cut -d' ' -f1-3 /proc/loadavg)"
wine "$win_dir/bin/chromium_fill_bench.exe" --gtest_brief=1 | tr -d '\r'
