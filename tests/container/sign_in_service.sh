#!/bin/sh
# Runs the stand-in service for the sign-in tests, which are Windows programs under Wine and
# reach this script through Wine's "start /unix". Each call leaves its exit status in
# DIR/status.TOKEN (written last, whole) so the caller can wait for it.
#   sign_in_service.sh TOKEN build DIR                 build kelvara-service and kelvara-admin
#   sign_in_service.sh TOKEN start DIR [service args]  start on the ports of DIR/ports (chosen
#                                                      free at the first start); DIR/listen.txt
#   sign_in_service.sh TOKEN kill DIR                  SIGKILL: connections break without a word
#   sign_in_service.sh TOKEN stop DIR                  SIGTERM and wait
#   sign_in_service.sh TOKEN admin DIR ARGS...         kelvara-admin; output in DIR/admin.TOKEN
root=$(cd "$(dirname "$0")/../.." && pwd)
token=$1 command=$2 dir=$3
shift 3
build="$root/build/service"
mkdir -p "$dir"

finish() {
  echo "$1" > "$dir/status.$token.tmp"
  mv "$dir/status.$token.tmp" "$dir/status.$token"
  exit "$1"
}

case "$command" in
build)
  mkdir -p "$root/build"
  (
    flock 9
    if [ ! -f "$build/CMakeCache.txt" ]; then
      cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DCMAKE_C_COMPILER=gcc -DCMAKE_CXX_COMPILER=g++ >/dev/null || exit 1
    fi
    cmake --build "$build" --target kelvara-service kelvara-admin -j2 >/dev/null
  ) 9>"$root/build/.service-build.lock"
  finish $?
  ;;
start)
  if [ ! -f "$dir/ports" ]; then
    python3 -c 'import socket
ports = []
socks = []
for _ in range(5):
    s = socket.socket(); s.bind(("127.0.0.1", 0)); socks.append(s); ports.append(s.getsockname()[1])
print(" ".join(map(str, ports)))' > "$dir/ports"
  fi
  set -- $(cat "$dir/ports") "$@"
  login=$1 cp=$2 mgr=$3 sync=$4 site=$5
  shift 5
  rm -f "$dir/listen.txt"
  "$build/bin/kelvara-service" --state "$dir" --login-port "$login" --cp-port "$cp" --syncmgr-port "$mgr" \
    --sync-port "$sync" --site-port "$site" --demo "$@" </dev/null >"$dir/service.log" 2>&1 &
  echo $! > "$dir/pid"
  i=0
  while [ $i -lt 200 ]; do
    grep -qx ready "$dir/listen.txt" 2>/dev/null && finish 0
    kill -0 "$(cat "$dir/pid")" 2>/dev/null || finish 1
    sleep 0.05
    i=$((i + 1))
  done
  finish 1
  ;;
kill|stop)
  pid=$(cat "$dir/pid" 2>/dev/null)
  [ -n "$pid" ] || finish 0
  if [ "$command" = kill ]; then kill -KILL "$pid" 2>/dev/null; else kill -TERM "$pid" 2>/dev/null; fi
  while kill -0 "$pid" 2>/dev/null; do sleep 0.05; done
  rm -f "$dir/pid"
  finish 0
  ;;
admin)
  "$build/bin/kelvara-admin" --state "$dir" "$@" >"$dir/admin.$token" 2>&1
  finish $?
  ;;
*)
  finish 2
  ;;
esac
