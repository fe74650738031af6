#!/usr/bin/python3
# The patch server as the launcher's tests run it: Debian's pyftpdlib, as the service's start
# script runs it, on loopback with a read-only account; optionally with downloads held to a
# number of bytes per second, so that a test can watch a transfer or stop the server in the
# middle of one.
#   ftp_server.py PORT USER PASSWORD ROOT [BYTES_PER_SECOND]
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
