#!/usr/bin/env bash
# Screenshots of the tray icon with the system menu before and after the sign-in, and of the
# about box, in a Wine virtual desktop with a taskbar: out/tray-before.png, out/tray-after.png,
# out/about.png. Needs the win build's TrayPreview and test components:
#   cmake --build --preset win --target TrayPreview
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
source "$root/tools/wine-env.sh"
wine_env_up
trap wine_env_down EXIT
mkdir -p "$root/out"
user=$(mktemp -d)
for mode in before after about; do
  rm -rf "${user:?}"/*
  (cd "$root/build/win/bin" && KELVARA_USERDATA="Z:${user//\//\\}" wine explorer /desktop=Shot,1024x768 TrayPreview.exe $mode \
     >/dev/null 2>&1) &
  pid=$!
  sleep 10  # the desktop, the sign-in dialog and the menu or box have settled by then
  import -display "$DISPLAY" -window root "$root/out/$( [[ $mode == about ]] && echo about || echo tray-$mode ).png"
  kill "$pid" 2>/dev/null || true
  wineserver -k 2>/dev/null || true
done
rm -rf "$user"
