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

# The container from the installation folder, in a virtual desktop of its own whose taskbar shows
# the tray icon. On the first run (no saved automatic sign-in) the demo account is entered into
# the sign-in dialog as a user would, with "비밀번호 저장" and "자동 로그인" ticked; on later runs
# the container signs in by itself. A close message runs its normal shutdown, which saves that.
demo_user=${KELVARA_DEMO_USER:-demo@kelvara.test}
demo_password=${KELVARA_DEMO_PASSWORD:-demo1234}
desktop=(explorer /desktop=Kelvara,1024x768)
if [[ -z "$own_display" || "$own_display" != "$DISPLAY" ]]; then
  # No window manager on the private display: Wine draws the captions and frames itself.
  wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1
fi
user_store=$(find "$WINEPREFIX/drive_c/users" -path '*/Kelvara/USER_SETTING_OPTION_INFO.ini' 2>/dev/null | head -n 1)
first_run=1
if [[ -n "$user_store" ]] && grep -q '^AutoLogin=1' "$user_store"; then first_run=0; fi
admin() { "$root/build/service/bin/kelvara-admin" --state "$service_state" "$@"; }

(cd "$install_dir" && wine "${desktop[@]}" KelvaraContainer.exe) &
program=$!
typist="$root/build/win/bin/SignInTypist.exe"
if [[ $first_run == 1 ]]; then
  echo "first run: entering $demo_user into the sign-in dialog"
  wine "${desktop[@]}" "$typist" fill "$demo_user" "$demo_password"
  sleep 1
  import -display "$DISPLAY" -window root out/sign-in.png
  echo "screenshot: out/sign-in.png"
  # A look at the registration dialog on the way ("처음사용자"), closed again unused.
  wine "${desktop[@]}" "$typist" regist
  sleep 1
  import -display "$DISPLAY" -window root out/registration.png
  echo "screenshot: out/registration.png"
  wine "${desktop[@]}" "$typist" close-regist
  sleep 0.5
  wine "${desktop[@]}" "$typist" press
else
  echo "later run: the container signs in by itself"
fi
signed_in=0
for _ in $(seq 1 120); do
  if admin show-sessions 2>/dev/null | grep -q "$demo_user"; then signed_in=1; break; fi
  sleep 0.5
done
admin show-sessions | tee out/sessions.txt
[[ $signed_in == 1 ]] || echo "main: $demo_user did not sign in" >&2
sleep "$seconds"
import -display "$DISPLAY" -window root out/main.png
echo "screenshot: out/main.png"
tools/chromium-shot.sh "$install_dir" || true
if [[ -n "$own_display" && "$own_display" == "$DISPLAY" ]]; then
  echo "KelvaraContainer runs on $DISPLAY; end it from its tray icon or with: wine ${desktop[*]} taskkill /im KelvaraContainer.exe"
else
  wine "${desktop[@]}" taskkill /im KelvaraContainer.exe >/dev/null 2>&1 || true
fi
wait "$program" || true
[[ $signed_in == 1 ]]
