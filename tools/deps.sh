#!/usr/bin/env bash
# Installs the Debian packages the builds, the tests and the main job need. Idempotent:
# asks apt only for what is missing.
set -euo pipefail

packages=(
  cmake make g++ gcc clang libclang-rt-14-dev googletest libbenchmark-dev
  g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
  wine wine64 libwine fonts-wine fonts-liberation fonts-nanum locales
  xvfb x11-utils imagemagick xdotool chromium
  unixodbc unixodbc-dev libsqliteodbc odbc-postgresql postgresql python3-pyftpdlib
  libssl-dev nsis
)

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$p")
done
sudo_cmd=()
[[ $(id -u) -eq 0 ]] || sudo_cmd=(sudo)
if [[ ${#missing[@]} -gt 0 ]]; then
  echo "installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get update -qq
  "${sudo_cmd[@]}" apt-get install -y -qq "${missing[@]}" >/dev/null
fi
# The Korean UTF-8 locale, so that shells and tools accept LC_ALL=ko_KR.UTF-8 quietly.
if ! locale -a 2>/dev/null | grep -qi '^ko_KR\.utf-\?8$'; then
  "${sudo_cmd[@]}" localedef -i ko_KR -f UTF-8 ko_KR.UTF-8
fi
