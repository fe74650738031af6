// Which close type and close error a connection that ends is reported with, from its state,
// the socket event that ended it and the error that came with it.
#pragma once

namespace ksmp {

// Event codes: the Winsock ones, plus the two the socket window raises itself.
enum SocketEventCode : int {
    kEventLocalClose = 0,
    kEventRead = 1,
    kEventWrite = 2,
    kEventAccept = 8,
    kEventConnect = 16,
    kEventClose = 32,
    kEventCheckAliveFailed = 10,
};

// Errors that never come from Winsock.
enum LocalSocketError : int {
    kLocalClosedOnRequest = 11000,
    kLocalBadFrame = 11001,
    kLocalWindowDestroyed = 11002,
    kLocalPeerSentClose = 11003,
    kLocalPeerClosedUnasked = 11004,
};

enum ConnectionState : int { kStateConnecting = 0, kStateConnected = 1, kStateOpened = 2, kStateReceiving = 3 };

struct CloseReport {
    int type;
    int error;
    bool operator==(const CloseReport&) const = default;
};

CloseReport ChooseCloseReport(int state, int eventCode, int error);

}  // namespace ksmp
