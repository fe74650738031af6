#!/usr/bin/env bash
# Screenshot of ComponentArtPreview.exe (the component's skins and tree images as its scripts draw
# them) under the project's Wine environment:
#   tools/art/preview.sh [out.png]     (default out/component-art.png; the win build must exist)
set -euo pipefail
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
OUT=${1:-$ROOT/out/component-art.png}
EXE=$ROOT/build/win/bin/ComponentArtPreview.exe
[[ -f $EXE ]] || { echo "build it first: cmake --build --preset win --target ComponentArtPreview" >&2; exit 1; }
mkdir -p "$(dirname "$OUT")"
# shellcheck source=../wine-env.sh
source "$ROOT/tools/wine-env.sh"
wine_env_up >/dev/null
trap wine_env_down EXIT
wine "$EXE" --quit-after 20000 </dev/null >/dev/null 2>&1 &
preview=$!
for _ in $(seq 1 150); do
  xdotool search --name '^Component art$' >/dev/null 2>&1 && break
  sleep 0.1
done
xdotool search --name '^Component art$' >/dev/null 2>&1 || { echo "the preview window did not appear" >&2; exit 1; }
import -display "$DISPLAY" -window root "$OUT"
kill "$preview" 2>/dev/null || true
wait "$preview" 2>/dev/null || true
echo "$OUT"
