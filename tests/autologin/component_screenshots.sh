#!/usr/bin/env bash
# Screenshots of the component in the container, signed in as the stand-in service's demo member:
# out/component-open.png (the panel with the member's tree), out/component-collapsed.png (the
# collapsed bar), out/component-favourites.png (the favourites menu). Needs the win build's
# ComponentPreview and the stand-in service (service/start.sh --build-only):
#   cmake --build --preset win --target ComponentPreview
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
source "$root/tools/wine-env.sh"
wine_env_up
trap wine_env_down EXIT
mkdir -p "$root/out"
user=$(mktemp -d)
for mode in open collapsed favourites; do
  rm -rf "${user:?}"/*
  (cd "$root/build/win/bin" && KELVARA_USERDATA="Z:${user//\//\\}" wine explorer /desktop=Shot,800x600 ComponentPreview.exe $mode \
     >/dev/null 2>&1) &
  pid=$!
  sleep 11  # the service, the sign-in, the list and the menu have settled by then
  import -display "$DISPLAY" -window root "$root/out/component-$mode.png"
  wait "$pid" || true  # the preview ends by itself and stops the service it started
done
rm -rf "$user"
