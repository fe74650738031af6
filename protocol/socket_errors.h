// The error numbers a connection can end with: the Winsock numbers the socket classes act on
// (the portable layer translates its platform's errors into them, so that close reasons read
// the same everywhere), and the reasons the socket classes raise themselves, numbered above the
// Winsock range. The close table (ksmp_close_table.h) turns them into what is reported.
#pragma once

namespace ksmp {

enum SocketError : int {
    kErrInterrupted = 10004,
    kErrWouldBlock = 10035,
    kErrInProgress = 10036,
    kErrNotSocket = 10038,
    kErrNetDown = 10050,
    kErrConnAborted = 10053,
    kErrConnReset = 10054,
    kErrNotConnected = 10057,
    kErrShutdown = 10058,
    kErrTimedOut = 10060,
    kErrConnRefused = 10061,
};

enum LocalSocketError : int {
    kLocalClosedOnRequest = 11000,   // this side closed the connection
    kLocalBadFrame = 11001,          // a frame with a bad magic, an unknown kind or a length above the cap
    kLocalOwnerDestroyed = 11002,    // the owning window or object is going away
    kLocalPeerEndedNormally = 11003, // the peer ended the connection the way the protocol asks
    kLocalPeerClosedUnasked = 11004, // the peer closed without a close request
};

}  // namespace ksmp
