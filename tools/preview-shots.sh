#!/usr/bin/env bash
# Screenshots of a preview program of the win build, one run per mode, each in a fresh Wine
# virtual desktop of the private prefix, with a user-data folder of its own:
#   tools/preview-shots.sh [--ends-by-itself] PROGRAM.exe WIDTHxHEIGHT SETTLE_SECONDS MODE:PICTURE...
# writes out/PICTURE.png for each MODE. SETTLE_SECONDS is how long the program needs to reach what
# the picture shows (a sign-in, a list, a menu). The program is ended after the shot, unless it
# ends by itself (a program that started the stand-in service stops it on its way out).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
own_end=false
[[ ${1-} == --ends-by-itself ]] && { own_end=true; shift; }
[[ $# -ge 4 ]] || { echo "usage: $0 [--ends-by-itself] PROGRAM.exe WIDTHxHEIGHT SETTLE_SECONDS MODE:PICTURE..." >&2; exit 2; }
program=$1 size=$2 settle=$3
shift 3
source "$root/tools/wine-env.sh"
wine_env_up
user=$(mktemp -d)
finish() { rm -rf "$user"; wine_env_down; }
trap finish EXIT
mkdir -p "$root/out"
for pair in "$@"; do
  rm -rf "${user:?}"/*
  (cd "$root/build/win/bin" && KELVARA_USERDATA="Z:${user//\//\\}" wine explorer /desktop=Shot,"$size" "$program" \
     "${pair%%:*}" >/dev/null 2>&1) &
  pid=$!
  sleep "$settle"
  import -display "$DISPLAY" -window root -crop "$size+0+0" +repage "$root/out/${pair##*:}.png"
  if $own_end; then
    wait "$pid" || true
  else
    kill "$pid" 2>/dev/null || true
    wineserver -k 2>/dev/null || true   # ends the program and anything it started in this prefix
    wait "$pid" 2>/dev/null || true
  fi
done
