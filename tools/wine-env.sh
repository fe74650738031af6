#!/usr/bin/env bash
# The Wine environment of the project, to be sourced: a private Korean-locale prefix, a display
# (the caller's when usable, else a private Xvfb), one wineserver and the desktop process kept
# alive for the run.
#   source tools/wine-env.sh; wine_env_up; ...; wine_env_down
# wine_env_down ends only what wine_env_up started, by process id.
# KELVARA_WINEPREFIX chooses another prefix (one run per prefix at a time).

KELVARA_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
export WINEPREFIX=${KELVARA_WINEPREFIX:-$KELVARA_ROOT/.cache/wineprefix}
export WINEARCH=win64
export WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES="mscoree,mshtml="
# Code page 949 for every Wine process; the prefix must always run under the locale it was made in.
export LC_ALL=ko_KR.UTF-8

_kelvara_xvfb_pid=""
_kelvara_keeper_pid=""

_wine_env_display() {
  if [[ -n "${DISPLAY:-}" ]] && xdpyinfo -display "$DISPLAY" >/dev/null 2>&1; then
    return 0
  fi
  local n=90
  while [[ -e /tmp/.X$n-lock || -e /tmp/.X11-unix/X$n ]]; do n=$((n + 1)); done
  Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
  _kelvara_xvfb_pid=$!
  export DISPLAY=":$n"
  local i
  for i in $(seq 1 100); do
    xdpyinfo -display "$DISPLAY" >/dev/null 2>&1 && return 0
    sleep 0.1
  done
  echo "wine-env: Xvfb on $DISPLAY did not start" >&2
  return 1
}

_wine_env_prefix() {
  [[ -f "$WINEPREFIX/.kelvara-ready" ]] && return 0
  echo "wine-env: creating the prefix $WINEPREFIX"
  mkdir -p "$WINEPREFIX"
  wineboot -i >/dev/null 2>&1 || true
  wineserver -w
  local fonts="$WINEPREFIX/drive_c/windows/Fonts"
  mkdir -p "$fonts"
  cp -n /usr/share/wine/fonts/*.ttf /usr/share/wine/fonts/*.fon "$fonts"/ 2>/dev/null || true
  [[ -f "$WINEPREFIX/system.reg" ]] || { echo "wine-env: wineboot failed" >&2; return 1; }
  touch "$WINEPREFIX/.kelvara-ready"
}

# The desktop process, started once for the whole session by tools/wine/desktop_keeper.c (which
# says why), not by whichever test first needs the desktop.
_wine_env_desktop() {
  local source="$KELVARA_ROOT/tools/wine/desktop_keeper.c"
  local keeper="$KELVARA_ROOT/.cache/wine-tools/desktop_keeper.exe"
  if [[ ! "$keeper" -nt "$source" ]]; then
    mkdir -p "$(dirname "$keeper")"
    x86_64-w64-mingw32-gcc -O2 -mwindows -static -o "$keeper" "$source" || return 1
  fi
  local ready
  ready=$(mktemp -u "${TMPDIR:-/tmp}/kelvara-desktop.XXXXXX")
  # Unrandomized, as tools/wine-run.sh says why.
  setarch "$(uname -m)" -R wine "$keeper" "Z:${ready//\//\\}" </dev/null >/dev/null 2>&1 &
  _kelvara_keeper_pid=$!
  local i
  for i in $(seq 1 300); do
    [[ -e "$ready" ]] && { rm -f "$ready"; return 0; }
    kill -0 "$_kelvara_keeper_pid" 2>/dev/null || break
    sleep 0.1
  done
  echo "wine-env: the desktop did not come up" >&2
  return 1
}

wine_env_up() {
  _wine_env_display || return 1
  _wine_env_prefix || return 1
  # A server an earlier run of this prefix left behind (one run per prefix at a time) would make
  # the persistent one refuse to start and keep that run's display: end it first.
  wineserver -k </dev/null >/dev/null 2>&1 || true
  wineserver -w </dev/null >/dev/null 2>&1 || true
  wineserver -p </dev/null >/dev/null 2>&1 || { echo "wine-env: wineserver did not start" >&2; return 1; }
  wine cmd /c exit </dev/null >/dev/null 2>&1
  _wine_env_desktop || return 1
  # What tools/wine-run.sh (ctest's way of starting the Windows tests) checks for.
  export KELVARA_WINE_ENV=$WINEPREFIX
  echo "wine-env: prefix $WINEPREFIX, display $DISPLAY"
}

wine_env_down() {
  unset KELVARA_WINE_ENV
  if [[ -n "$_kelvara_keeper_pid" ]]; then
    kill "$_kelvara_keeper_pid" 2>/dev/null || true
    wait "$_kelvara_keeper_pid" 2>/dev/null || true
    _kelvara_keeper_pid=""
  fi
  wineserver -k 2>/dev/null || true
  wineserver -w 2>/dev/null || true
  if [[ -n "$_kelvara_xvfb_pid" ]]; then
    kill "$_kelvara_xvfb_pid" 2>/dev/null || true
    wait "$_kelvara_xvfb_pid" 2>/dev/null || true
    _kelvara_xvfb_pid=""
  fi
}
