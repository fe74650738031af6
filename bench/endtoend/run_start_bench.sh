#!/usr/bin/env bash
# Runs the start benchmark (start_bench.exe): the stand-in service on free loopback ports with its
# FTP patch server and a state folder of its own, the demo user given LOGINS more logins (default
# 1000), this build's client published and installed by its setup.exe into a private folder, the
# launcher there asking this service (the tests' copy of it), and a patch published, so that the
# first measured start patches and the second has nothing to do.
# Source tools/wine-env.sh and run wine_env_up first; build the win targets KelvaraSetup,
# launcher_under_test, SignInTypist and start_bench.
#   bench/endtoend/run_start_bench.sh [build/win] [LOGINS]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
win_dir=$(cd "${1:-$root/build/win}" && pwd)
logins=${2:-1000}
work=$(mktemp -d /tmp/kelvara_start_bench.XXXXXX)
pids=()
finish() {
  # The installer's records in the prefix go with the client: its uninstaller removes them.
  if [[ -f "$work/client/uninstall.exe" ]]; then
    wine "$work/client/uninstall.exe" /S || true
    for _ in $(seq 1 150); do [[ -f "$work/client/uninstall.exe" ]] || break; sleep 0.2; done
  fi
  for pid in "${pids[@]}"; do kill -TERM "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap finish EXIT
winpath() { echo "Z:${1//\//\\}"; }
free_port() { python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])'; }

"$root/service/start.sh" --build-only
admin() { "$root/build/service/bin/kelvara-admin" --state "$work/state" --patch-root "$work/ftp" "$@"; }
mkdir -p "$work/state" "$work/ftp" "$work/user"
ftp_port=$(free_port)
"$root/service/patch_server.sh" "$ftp_port" bench bench-pw "$work/ftp" >"$work/ftp.log" 2>&1 &
pids+=($!)
"$root/build/service/bin/kelvara-service" --state "$work/state" --login-port 0 --cp-port 0 --syncmgr-port 0 \
  --sync-port 0 --site-port 0 --patch-port "$ftp_port" --patch-user bench --patch-password bench-pw \
  --patch-root "$work/ftp" --demo </dev/null >"$work/service.log" 2>&1 &
pids+=($!)
for _ in $(seq 1 200); do
  grep -qx ready "$work/state/listen.txt" 2>/dev/null && break
  kill -0 "${pids[1]}" 2>/dev/null || { cat "$work/service.log" >&2; exit 1; }
  sleep 0.05
done
grep -qx ready "$work/state/listen.txt" 2>/dev/null || { echo "the service did not start" >&2; exit 1; }
login=$(awk '$1 == "login" { print $3 }' "$work/state/listen.txt")

echo "adding $logins logins to demo@kelvara.test"
for i in $(seq 1 "$logins"); do
  admin add-entry demo@kelvara.test "http://site$i.example/login" --userid "user$i" --password "pw$i" \
    --desc "site $i" >/dev/null
done

version=$(cat "$win_dir/setup/version.txt")
admin publish "$version" --setup "$win_dir/setup/setup.exe" >/dev/null
client="$work/client"
wine "$win_dir/setup/setup.exe" /S "/D=$(winpath "$client")"
for _ in $(seq 1 100); do [[ -f "$client/install.log" ]] && break; sleep 0.2; done
cp "$win_dir/bin/launcher_under_test.exe" "$client/Kelvara.exe"
admin publish "$version-bench" --patch "$win_dir/bin/KelvaraContainer.exe" >/dev/null

KELVARA_USERDATA=$(winpath "$work/user") wine "$win_dir/bin/start_bench.exe" "$(winpath "$client")" "$login" "$logins"
