// The close-reporting table of the client socket window; the first matching row wins.
#include "container/clientsocket/socket_close_rules.h"

#include "protocol/ksmp_close.h"

namespace ksmp {

// Rows are tried top down and the first match decides. Example: state connecting, event connect,
// error 10061 gives connect failed with port refused; the same event and error in the opened state
// match no earlier row and end as host service error.
CloseReport ChooseCloseReport(int state, int eventCode, int error)
{
    constexpr int kTimedOut = 10060, kRefused = 10061, kNotConnected = 10057, kAborted = 10053;
    // Both opened and receiving count as opened for the first row.
    const bool opened = state == kStateOpened || state == kStateReceiving;
    // A close notice with no error on an opened connection counts as this side's close, ahead of
    // every later row.
    if (opened && eventCode == kEventClose && error == 0) return {kCloseByThisSide, kErrorThisSideClosed};
    if (error == kLocalWindowDestroyed) return {kCloseByThisSide, kErrorOwnerDestroyed};
    // A write refused as not connected while the connect is pending is reported as this side's
    // close.
    if (state == kStateConnecting && eventCode == kEventWrite && error == kNotConnected)
        return {kCloseByThisSide, kErrorThisSideClosed};
    if ((eventCode == kEventLocalClose || eventCode == kEventClose) && error == kLocalClosedOnRequest)
        return {kCloseByThisSide, kErrorThisSideClosed};
    if (error == kLocalPeerSentClose) return {kCloseByPeer, kErrorPeerClosed};
    if (state == kStateConnecting && eventCode == kEventConnect && error == kTimedOut)
        return {kCloseConnectFailed, kErrorHostNotFound};
    if (state == kStateConnecting && eventCode == kEventConnect && error == kRefused)
        return {kCloseConnectFailed, kErrorPortRefused};
    if (state == kStateOpened && eventCode == kEventConnect && error == kTimedOut)
        return {kCloseByError, kErrorNothingReceived};
    if (state == kStateReceiving && eventCode == kEventCheckAliveFailed && error == kTimedOut)
        return {kCloseByError, kErrorCheckAliveMissing};
    if (state == kStateReceiving && eventCode == kEventWrite && error == kTimedOut)
        return {kCloseByError, kErrorSendTimeout};
    // An aborted connection and a peer that closed without being asked are both reported as ended
    // without close.
    if (error == kAborted || error == kLocalPeerClosedUnasked) return {kCloseByError, kErrorEndedWithoutClose};
    if (error == kLocalBadFrame) return {kCloseByError, kErrorInvalidFrame};
    return {kCloseByError, kErrorHostService};
}

}  // namespace ksmp
