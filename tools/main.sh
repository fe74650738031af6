#!/usr/bin/env bash
# The main job: the product as a user meets it. Builds the Windows deliverables and their
# installer (not the test programs), starts the stand-in service (service/start.sh: its servers,
# the FTP patch server and the demo user with its logins), publishes this client as the newest
# version, installs it with setup.exe into the Wine prefix (Program Files), and runs the launcher,
# which checks the version with the login server and starts the container, which signs in and
# shows its panel. Screenshots go to out/; the programs run on $DISPLAY, or on a private Xvfb
# that ends with the job. Running it again changes only what changed.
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
mkdir -p out
step() { printf '\n== %s\n' "$*"; }

step "building the deliverables and setup.exe"
cmake --preset win >/dev/null
cmake --build --preset win --target KelvaraSetup SignInTypist -- --no-print-directory | grep -E '^(setup:|\[100%\])' || true
setup="$root/build/win/setup/setup.exe"
version=$(cat "$root/build/win/setup/version.txt")
echo "installation folder: $root/build/win/Kelvara"
echo "installer: $setup (client version $version)"

step "starting the stand-in service"
# The installed launcher asks the login server at 127.0.0.1:7600: the service must get that port.
if (exec 3<>/dev/tcp/127.0.0.1/7600) 2>/dev/null; then
  echo "main: another program already listens on 127.0.0.1:7600, where the installed launcher asks the service; stop it first" >&2
  exit 1
fi
service_state="$root/.cache/service"
KELVARA_SERVICE_STATE="$service_state" ./service/start.sh > out/service.txt 2>&1 &
service_pid=$!
for _ in $(seq 1 600); do
  grep -q '^ready' out/service.txt 2>/dev/null && break
  kill -0 "$service_pid" 2>/dev/null || { cat out/service.txt >&2; exit 1; }
  sleep 0.5
done
grep -q '^ready' out/service.txt || { cat out/service.txt >&2; exit 1; }
sed -n '/^Kelvara stand-in service/,/^demo user/p' out/service.txt
admin() { "$root/build/service/bin/kelvara-admin" --state "$service_state" "$@"; }

step "publishing the client"
if admin list-versions | cut -f1 | grep -qxF "$version"; then
  echo "version $version was published before"
else
  admin publish "$version" --setup "$setup"
fi

step "installing the client"
# The installer's own records: the version it installed for the user, and where (its uninstall entry).
reg_value() {
  { wine reg query "$1" /v "$2" 2>/dev/null || true; } | tr -d '\r' | awk -v name="$2" '$1 == name {sub(/^ *[^ ]+ +REG_SZ +/, ""); print}'
}
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\{'$(sed -n 's/.*kProductGuid\[\] = "\([0-9A-F-]*\)";.*/\1/p' launcher/install_removal.h)'}'
installed_folder() {
  local location
  location=$(reg_value "$uninstall_key" InstallLocation)
  [[ -n "$location" ]] && winepath -u "$location" 2>/dev/null
}
installed=$(reg_value 'HKCU\Software\Kelvara\Kelvara' Version)
install_dir=$(installed_folder || true)
if [[ "$installed" == "$version" && -n "$install_dir" && -f "$install_dir/KelvaraContainer.exe" ]]; then
  echo "Kelvara $version is installed in $(reg_value "$uninstall_key" InstallLocation)"
else
  echo "setup.exe /S (installed before: ${installed:-nothing})"
  wine "$setup" /S || { echo "main: the installer failed (is Kelvara running?)" >&2; exit 1; }
  install_dir=$(installed_folder || true)
  [[ -n "$install_dir" && -f "$install_dir/KelvaraContainer.exe" ]] || { echo "main: the installer did not install the client" >&2; exit 1; }
  echo "installed into $(reg_value "$uninstall_key" InstallLocation): $(tr -d '\r' < "$install_dir/install.log" | tr '\n' ' ')"
fi
launcher_path=$(winepath -w "$install_dir/Kelvara.exe")

# The programs run in a virtual desktop of their own whose taskbar shows the tray icon. Wine
# runs a desktop as long as its first program lives: a keeper that shows nothing holds it for the
# whole job, so that the launcher ending (and each helper program) leaves it alone.
desktop=(explorer /desktop=Kelvara,1024x768)
desktop_ready=$(mktemp -u /tmp/kelvara-main-desktop.XXXXXX)
wine "${desktop[@]}" "$root/.cache/wine-tools/desktop_keeper.exe" "$(winepath -w "$desktop_ready")" </dev/null >/dev/null 2>&1 &
for _ in $(seq 1 300); do [[ -e "$desktop_ready" ]] && break; sleep 0.1; done
rm -f "$desktop_ready"
if [[ -z "$own_display" || "$own_display" != "$DISPLAY" ]]; then
  # No window manager on the private display: Wine draws the captions and frames itself.
  wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1
fi
user_store=$(find "$WINEPREFIX/drive_c/users" -path '*/Kelvara/USER_SETTING_OPTION_INFO.ini' 2>/dev/null | head -n 1)
first_run=1
if [[ -n "$user_store" ]] && grep -q '^AutoLogin=1' "$user_store"; then first_run=0; fi
demo_user=${KELVARA_DEMO_USER:-demo@kelvara.test}
demo_password=${KELVARA_DEMO_PASSWORD:-demo1234}

step "starting the launcher (Start menu: Kelvara)"
# The launcher asks the login server for the client state, then starts the container and ends.
(cd "$install_dir" && wine "${desktop[@]}" "$launcher_path") &
program=$!
typist="$root/build/win/bin/SignInTypist.exe"
if [[ $first_run == 1 ]]; then
  # On the first run (no saved automatic sign-in) the demo account is entered into the sign-in
  # dialog as a user would, with "비밀번호 저장" and "자동 로그인" ticked; later runs sign in by
  # themselves. On the way a look at the registration dialog ("처음사용자"), closed unused.
  echo "first run: entering $demo_user into the sign-in dialog"
  wine "${desktop[@]}" "$typist" fill "$demo_user" "$demo_password"
  sleep 1
  import -display "$DISPLAY" -window root out/sign-in.png
  echo "screenshot: out/sign-in.png"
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
admin show-sessions > out/sessions.txt || true
[[ $signed_in == 1 ]] && echo "signed in: $demo_user (out/sessions.txt)" || echo "main: $demo_user did not sign in" >&2
# Wine has no Internet Explorer: once the panel shows the member's tree, its browser watcher says
# so in a message box, answered here as a user would.
if [[ $signed_in == 1 ]] && timeout 90 wine "${desktop[@]}" "$typist" notice; then
  echo "answered the notice that Wine has no Internet Explorer (\"Shell Windows interface is not avilable\")"
fi
sleep "$seconds"
import -display "$DISPLAY" -window root out/main.png
echo "screenshot: out/main.png"

step "Chromium fills a stored site's login page"
tools/chromium-shot.sh "$install_dir" || true

step "done"
echo "service:   login server $(awk '$1 == "login" {print $2}' out/service.txt), state in $service_state (out/service.txt)"
echo "account:   $demo_user / $demo_password"
echo "client:    Kelvara $version in $launcher_path (prefix $WINEPREFIX)"
echo "pictures:  out/main.png out/chromium-fill.png$([[ $first_run == 1 ]] && echo ' out/sign-in.png out/registration.png')"
if [[ -n "$own_display" && "$own_display" == "$DISPLAY" ]]; then
  echo "KelvaraContainer runs on $DISPLAY; end it from its tray icon or with: wine ${desktop[*]} taskkill /im KelvaraContainer.exe"
else
  # Closed as the user closes it, so that it saves the automatic sign-in for the next run; the
  # panel asks once on its way out whether to import the browser's favourites: "No".
  wine "${desktop[@]}" taskkill /im KelvaraContainer.exe >/dev/null 2>&1 || true
  timeout 20 wine "${desktop[@]}" "$typist" notice >/dev/null 2>&1 || true
  for _ in $(seq 1 60); do
    wine tasklist 2>/dev/null | grep -qi KelvaraContainer || break
    sleep 0.5
  done
fi
wait "$program" || true
[[ $signed_in == 1 ]]
