#!/usr/bin/env bash
# Starts the stand-in service on this machine: builds what is missing, starts the patch server
# (FTP, Debian's pyftpdlib) and every server of the service with a demo user and its logins,
# prints where they listen, and stops all it started when interrupted (Ctrl+C, SIGTERM).
#
#   service/start.sh [--state DIR] [--ftp-port N] [-- more kelvara-service options]
#   service/start.sh --build-only    builds the two programs into build/service/bin and ends
#
# Environment: KELVARA_DEMO_USER, KELVARA_DEMO_PASSWORD (the demo account, default
# demo@kelvara.test / demo1234), KELVARA_SERVICE_STATE (state folder, default .cache/service),
# KELVARA_FTP_PORT (default 2121), KELVARA_PATCH_USER / KELVARA_PATCH_PASSWORD (the FTP account).
# With KELVARA_DSN (and KELVARA_DB_USER, KELVARA_DB_PASSWORD, ODBCINI) the store is that ODBC
# data source instead of the SQLite file in the state folder.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

state=${KELVARA_SERVICE_STATE:-$root/.cache/service}
ftp_port=${KELVARA_FTP_PORT:-2121}
demo_user=${KELVARA_DEMO_USER:-demo@kelvara.test}
demo_password=${KELVARA_DEMO_PASSWORD:-demo1234}
patch_user=${KELVARA_PATCH_USER:-kelvara}
patch_password=${KELVARA_PATCH_PASSWORD:-kelvara-patch}
extra=()
build_only=
while [[ $# -gt 0 ]]; do
  case "$1" in
    --state) state=$2; shift 2 ;;
    --ftp-port) ftp_port=$2; shift 2 ;;
    --build-only) build_only=1; shift ;;
    --) shift; extra=("$@"); break ;;
    -h|--help) sed -n '2,13p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "start.sh: unknown option $1" >&2; exit 2 ;;
  esac
done

"$root/tools/deps.sh"

# The service is a native program: an optimised build of its own, apart from the test builds.
build="$root/build/service"
if [[ ! -f "$build/CMakeCache.txt" ]]; then
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DCMAKE_C_COMPILER=gcc \
        -DCMAKE_CXX_COMPILER=g++ >/dev/null
fi
cmake --build "$build" --target kelvara-service kelvara-admin -j2 >/dev/null
service_bin="$build/bin/kelvara-service"
[[ -n "$build_only" ]] && exit 0

mkdir -p "$state/ftp"
state=$(cd "$state" && pwd)
store=()
if [[ -n "${KELVARA_DSN:-}" ]]; then
  store=(--dsn "$KELVARA_DSN" --db-user "${KELVARA_DB_USER:-}" --db-password "${KELVARA_DB_PASSWORD:-}")
fi

pids=()
stop_all() {
  trap - INT TERM EXIT
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
    kill -TERM "${pids[i]}" 2>/dev/null || true
  done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  echo "service stopped"
}
trap stop_all EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

# The patch server: read-only for its account, which every launcher is handed.
"$root/service/patch_server.sh" "$ftp_port" "$patch_user" "$patch_password" "$state/ftp" >"$state/ftp.log" 2>&1 &
pids+=($!)

rm -f "$state/listen.txt"
"$service_bin" --state "$state" "${store[@]}" --patch-port "$ftp_port" \
  --patch-user "$patch_user" --patch-password "$patch_password" --patch-root "$state/ftp" \
  --demo --demo-user "$demo_user" --demo-password "$demo_password" "${extra[@]}" \
  >"$state/service.log" 2>&1 &
pids+=($!)

for _ in $(seq 1 100); do
  grep -qx ready "$state/listen.txt" 2>/dev/null && break
  kill -0 "${pids[1]}" 2>/dev/null || { cat "$state/service.log" >&2; exit 1; }
  sleep 0.1
done
grep -qx ready "$state/listen.txt" 2>/dev/null || { echo "the service did not start" >&2; exit 1; }
for _ in $(seq 1 50); do
  (exec 3<>"/dev/tcp/127.0.0.1/$ftp_port") 2>/dev/null && break
  sleep 0.1
done

echo "Kelvara stand-in service (state in $state)"
grep -v '^ready$' "$state/listen.txt" | while read -r name address port; do
  printf '  %-8s %s:%s\n' "$name" "$address" "$port"
done
printf '  %-8s %s:%s (account %s)\n' ftp 127.0.0.1 "$ftp_port" "$patch_user"
echo "demo user: $demo_user / $demo_password"
echo "ready; Ctrl+C stops everything"

# Runs until interrupted or until one of the two ends by itself.
wait -n "${pids[@]}" || true
