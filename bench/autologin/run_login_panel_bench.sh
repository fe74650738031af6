#!/usr/bin/env bash
# From the sign-in's "login_success" to the panel showing the demo member's tree under Wine, with a
# plain program showing the same list as the reference in the same run (login_panel_bench.exe
# starts the stand-in service itself; the service is built here when missing). Source
# tools/wine-env.sh and run wine_env_up first; build the win target login_panel_bench.
#   bench/autologin/run_login_panel_bench.sh [build/win] [--quick]
# Twice: with Wine managing the program's windows itself (the program's own setting in the
# prefix), as on a desktop whose window manager answers at once; then with the windows left to a
# window manager. A private Xvfb has none, and Wine then waits up to 2 s for one whenever a
# top-level window is hidden, which the container does when the panel opens (it switches its
# taskbar button).
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
win_dir=$(cd "${1:-$root/build/win}" && pwd)
"$root/service/start.sh" --build-only
cd "$win_dir/bin"
key='HKCU\Software\Wine\AppDefaults\login_panel_bench.exe\X11 Driver'
run() { wine ./login_panel_bench.exe ${1:-} | tr -d '\r' | iconv -f cp949 -t utf-8; }
echo "windows managed by Wine itself:"
wine reg add "$key" /v Managed /d N /f >/dev/null 2>&1
trap 'wine reg delete "$key" /f >/dev/null 2>&1 || true' EXIT
run "${2:-}"
wine reg delete "$key" /f >/dev/null 2>&1
echo "windows left to the display's window manager ($DISPLAY):"
run "${2:-}"
