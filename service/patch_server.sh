#!/usr/bin/env bash
# The patch server: Debian's pyftpdlib run by the system Python on loopback, with one account
# that may only list and fetch. Launchers fetch from it; `kelvara-admin publish` writes into its
# root directly, so nothing is ever written through FTP.
#
#   service/patch_server.sh PORT USER PASSWORD ROOT
set -euo pipefail
if [[ $# -ne 4 ]]; then
  echo "usage: $0 PORT USER PASSWORD ROOT" >&2
  exit 2
fi
# Without -w pyftpdlib's account has the permissions "elr": change folder, list, retrieve.
exec /usr/bin/python3 -m pyftpdlib -i 127.0.0.1 -p "$1" -u "$2" -P "$3" -d "$4"
