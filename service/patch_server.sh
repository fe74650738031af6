#!/usr/bin/env bash
# The patch server: Debian's pyftpdlib run by the system Python on loopback, with one account
# that may only list and fetch ("elr": change folder, list, retrieve). Launchers fetch from it;
# `kelvara-admin publish` writes into its root directly, so nothing is ever written through FTP.
# With BYTES_PER_SECOND above 0 downloads are held to that rate, so that a test can watch a
# transfer or stop the server in the middle of one.
#
#   service/patch_server.sh PORT USER PASSWORD ROOT [BYTES_PER_SECOND]
set -euo pipefail
if [[ $# -ne 4 && $# -ne 5 ]]; then
  echo "usage: $0 PORT USER PASSWORD ROOT [BYTES_PER_SECOND]" >&2
  exit 2
fi
exec /usr/bin/python3 -c '
import sys
from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler, ThrottledDTPHandler
from pyftpdlib.servers import FTPServer

port, user, password, root = sys.argv[1:5]
limit = int(sys.argv[5]) if len(sys.argv) > 5 else 0
authorizer = DummyAuthorizer()
authorizer.add_user(user, password, root, perm="elr")
handler = FTPHandler
handler.authorizer = authorizer
if limit > 0:
    dtp = ThrottledDTPHandler
    dtp.write_limit = limit
    handler.dtp_handler = dtp
FTPServer(("127.0.0.1", int(port)), handler).serve_forever()
' "$@"
