#!/usr/bin/env bash
# A private PostgreSQL 15 cluster for the database tests, on a free loopback port, run as the
# postgres user (PostgreSQL refuses root). The system's own cluster is never touched.
#   tools/pg-cluster.sh start <dir>   initialise if needed, start, create the test role and
#                                     database, write <dir>/odbc.ini; prints `export` lines
#   tools/pg-cluster.sh stop <dir>    stop it by the process id in its postmaster.pid
# Both are idempotent: starting a running cluster only prints the lines again.
set -euo pipefail

PG_BIN=${KELVARA_PG_BIN:-/usr/lib/postgresql/15/bin}
DSN=kelvara_pg
ROLE=kelvara
PASSWORD=kelvara
DATABASE=kelvara_test

usage() { echo "usage: $0 start|stop <dir>" >&2; exit 2; }
[[ $# -eq 2 ]] || usage
action=$1
dir=$(realpath -m "$2")
data=$dir/data

# Commands that touch the cluster run as its owner: postgres when we are root, else ourselves.
as_owner() {
  if [[ $(id -u) -eq 0 ]]; then
    runuser -u postgres -- "$@"
  else
    "$@"
  fi
}

# The postmaster's process id when it is running, else nothing.
running_pid() {
  [[ -f $data/postmaster.pid ]] || return 0
  local pid
  pid=$(head -n 1 "$data/postmaster.pid")
  [[ $pid =~ ^[0-9]+$ ]] && kill -0 "$pid" 2>/dev/null && echo "$pid"
  return 0
}

free_port() {
  python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'
}

port_is_free() {
  python3 -c 'import socket, sys; s = socket.socket(); s.bind(("127.0.0.1", int(sys.argv[1])))' "$1" 2>/dev/null
}

psql_admin() {
  as_owner "$PG_BIN/psql" -X -q -v ON_ERROR_STOP=1 -h "$dir/socket" -p "$port" -U postgres -d "${2:-postgres}" -tA -c "$1"
}

print_exports() {
  cat <<EOF
export KELVARA_PG_DSN=$DSN
export KELVARA_PG_USER=$ROLE
export KELVARA_PG_PASSWORD=$PASSWORD
export KELVARA_PG_PORT=$port
export ODBCINI=$dir/odbc.ini
EOF
}

start() {
  mkdir -p "$dir/socket"
  if [[ $(id -u) -eq 0 ]]; then
    chown postgres: "$dir/socket"
    if ! runuser -u postgres -- test -x "$dir"; then
      echo "pg-cluster: the postgres user cannot reach $dir; choose a directory it can enter" >&2
      exit 1
    fi
  fi

  if [[ ! -f $data/PG_VERSION ]]; then
    rm -rf "$data"
    mkdir -p "$data"
    [[ $(id -u) -eq 0 ]] && chown postgres: "$data"
    chmod 700 "$data"
    as_owner "$PG_BIN/initdb" -D "$data" -U postgres -E UTF8 --locale=C \
      --auth-local=trust --auth-host=scram-sha-256 >"$dir/initdb.log" 2>&1 ||
      { cat "$dir/initdb.log" >&2; exit 1; }
  fi

  if [[ -n $(running_pid) ]]; then
    port=$(cat "$dir/port")
  else
    port=$(cat "$dir/port" 2>/dev/null || true)
    if [[ -z $port ]] || ! port_is_free "$port"; then port=$(free_port); fi
    echo "$port" >"$dir/port"
    touch "$dir/server.log"
    [[ $(id -u) -eq 0 ]] && chown postgres: "$dir/server.log"
    as_owner "$PG_BIN/pg_ctl" -D "$data" -l "$dir/server.log" -w -t 60 \
      -o "-p $port -c listen_addresses=127.0.0.1 -k $dir/socket" start >/dev/null ||
      { tail -n 20 "$dir/server.log" >&2; exit 1; }
  fi

  if [[ -z $(psql_admin "SELECT 1 FROM pg_roles WHERE rolname = '$ROLE'") ]]; then
    psql_admin "CREATE ROLE $ROLE LOGIN PASSWORD '$PASSWORD'"
  fi
  if [[ -z $(psql_admin "SELECT 1 FROM pg_database WHERE datname = '$DATABASE'") ]]; then
    psql_admin "CREATE DATABASE $DATABASE OWNER $ROLE ENCODING 'UTF8'"
  fi

  # The ANSI driver passes the programs' code page 949 bytes through; the server converts them.
  # Parameters are put into the statement by the driver: with server-side preparing, psqlODBC
  # declares the first input of a "{?=call ...}" with one further "?" as void and the call fails.
  cat >"$dir/odbc.ini" <<EOF
[$DSN]
Driver=PostgreSQL ANSI
Servername=127.0.0.1
Port=$port
Database=$DATABASE
ConnSettings=SET client_encoding TO 'UHC'
UseServerSidePrepare=0
EOF
  print_exports
}

stop() {
  local pid
  pid=$(running_pid)
  [[ -n $pid ]] || return 0
  # SIGINT is PostgreSQL's fast shutdown: sessions are ended, the cluster stays consistent.
  kill -INT "$pid"
  for _ in $(seq 1 300); do
    kill -0 "$pid" 2>/dev/null || return 0
    sleep 0.1
  done
  echo "pg-cluster: postmaster $pid did not stop in 30 s; sending SIGQUIT" >&2
  kill -QUIT "$pid" 2>/dev/null || true
}

case $action in
  start) start ;;
  stop) stop ;;
  *) usage ;;
esac
