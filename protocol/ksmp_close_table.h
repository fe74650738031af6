// Which close type and close error a connection that ends is reported with: one table for both
// socket classes, from the connection's state, the event that ended it and its error
// (socket_errors.h). The two classes report a few endings differently, as their peers and
// callers expect; those rows name the class they belong to.
#pragma once

#include "protocol/ksmp_close.h"

namespace ksmp {

// Event codes: the Winsock ones, plus the two the sockets raise themselves.
enum SocketEventCode : int {
    kEventLocalClose = 0,
    kEventRead = 1,
    kEventWrite = 2,
    kEventAccept = 8,
    kEventCheckAliveFailed = 10,
    kEventConnect = 16,
    kEventClose = 32,
};

enum ConnectionState : int { kStateConnecting = 0, kStateConnected = 1, kStateOpened = 2, kStateReceiving = 3 };

struct CloseReport {
    int type;
    int error;
    bool operator==(const CloseReport&) const = default;
};

// The first matching row wins.
CloseReport ChooseCloseReport(CloseReporter reporter, int state, int eventCode, int error);

}  // namespace ksmp
