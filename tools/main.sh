#!/usr/bin/env bash
# The main job: builds the Windows deliverables into an installation folder, starts the
# stand-in service (service/start.sh: its servers, the patch server and a demo user), starts the
# programs under Wine on $DISPLAY (or a private Xvfb) and saves a screenshot in out/.
#   tools/main.sh [seconds]   how long to keep the programs up on a private display (default 8)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
seconds=${1:-8}

./tools/deps.sh
source tools/wine-env.sh
service_pid=
finish() {
  if [[ -n "$service_pid" ]]; then kill -TERM "$service_pid" 2>/dev/null || true; wait "$service_pid" || true; fi
  wine_env_down
}
trap finish EXIT
own_display=${DISPLAY:-}
wine_env_up

# The service the programs talk to (the installation's SERVER_INFO names 127.0.0.1:7600).
mkdir -p out
service_state="$root/.cache/service"
KELVARA_SERVICE_STATE="$service_state" ./service/start.sh > out/service.txt 2>&1 &
service_pid=$!
for _ in $(seq 1 600); do
  grep -q '^ready' out/service.txt 2>/dev/null && break
  kill -0 "$service_pid" 2>/dev/null || { cat out/service.txt >&2; exit 1; }
  sleep 0.5
done
cat out/service.txt

cmake --preset win >/dev/null
cmake --build --preset win
install_dir="$root/build/win/Kelvara"
cmake --install build/win --prefix "$install_dir" >/dev/null
echo "installation folder: $install_dir"
ls "$install_dir"

# The container from the installation folder: it starts, shows its tray icon and stays until
# told to quit (a close message runs its normal shutdown).
(cd "$install_dir" && wine KelvaraContainer.exe) &
program=$!
sleep "$seconds"
import -display "$DISPLAY" -window root out/main.png
echo "screenshot: out/main.png"
if [[ -n "$own_display" && "$own_display" == "$DISPLAY" ]]; then
  echo "KelvaraContainer runs on $DISPLAY; end it from its tray icon or with: wine taskkill /im KelvaraContainer.exe"
else
  wine taskkill /im KelvaraContainer.exe >/dev/null 2>&1 || true
fi
wait "$program" || true
