// Close type (what happened) and close error (why): the pair every socket reports when a
// connection ends, with the texts the user is shown.
#pragma once

#include <string>

namespace ksmp {

enum CloseType : int {
    kCloseByThisSide = 0,
    kCloseByPeer = 100,
    kCloseConnectFailed = 1000,
    kCloseByError = 2000,
};

enum CloseError : int {
    kErrorThisSideClosed = 10,
    kErrorOwnerDestroyed = 20,
    kErrorPeerClosed = 200,
    kErrorHostNotFound = 1100,
    kErrorPortRefused = 1200,
    kErrorNothingSent = 2100,
    kErrorNothingReceived = 2200,
    kErrorCheckAliveMissing = 2300,
    kErrorSendTimeout = 2400,
    kErrorInvalidFrame = 2500,
    kErrorHostService = 2600,
    kErrorNetwork = 2700,
    kErrorEndedWithoutClose = 2800,
};

// Who reports: the protocol library's thread-based socket, or the client programs' socket window.
enum class CloseReporter { kProtocolSocket, kClientSocket };

std::string CloseTypeString(int type);
// The protocol socket has no text for 2800 and gives it the other-error text; the socket window
// knows it.
std::string CloseErrorString(int error, CloseReporter reporter);
// The one-line status of a (type, error) pair; empty for pairs without one.
std::string CloseDetailString(int type, int error);

}  // namespace ksmp
