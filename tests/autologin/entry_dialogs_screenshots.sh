#!/usr/bin/env bash
# Screenshots of the site and group dialogs over demo data, in a Wine virtual desktop:
# out/add-url.png, out/modify-url.png, out/modify-group.png, out/new-group.png. Needs the win
# build's preview: cmake --build --preset win --target EntryDialogsPreview
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
source "$root/tools/wine-env.sh"
wine_env_up
trap wine_env_down EXIT
mkdir -p "$root/out"
for pair in add:add-url change:modify-url group:modify-group newgroup:new-group; do
  (cd "$root/build/win/bin" && wine explorer /desktop=Shot,640x480 EntryDialogsPreview.exe "${pair%%:*}" \
     >/dev/null 2>&1) &
  pid=$!
  sleep 6  # the desktop and the dialog have settled by then
  import -display "$DISPLAY" -window root -crop 640x480+0+0 +repage "$root/out/${pair##*:}.png"
  kill "$pid" 2>/dev/null || true
  wineserver -k 2>/dev/null || true
done
