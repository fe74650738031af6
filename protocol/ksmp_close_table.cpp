// The close-reporting table.
#include "protocol/ksmp_close_table.h"

#include "protocol/socket_errors.h"

namespace ksmp {

namespace {

constexpr int kAny = -1;

enum class For { kBoth, kProtocolSocket, kClientSocket };

struct Row {
    For reporter;
    int state;  // kAny, a state, or kOpenedOrReceiving
    int event;  // kAny, an event code, or kLocalOrClose
    int error;  // kAny or an error
    int otherError;  // a second error the row also matches, or kAny
    CloseReport report;
};

constexpr int kOpenedOrReceiving = -2;
constexpr int kLocalOrClose = -3;

constexpr Row kRows[] = {
    {For::kBoth, kOpenedOrReceiving, kEventClose, 0, kAny, {kCloseByThisSide, kErrorThisSideClosed}},
    {For::kBoth, kAny, kAny, kLocalOwnerDestroyed, kAny, {kCloseByThisSide, kErrorOwnerDestroyed}},
    {For::kBoth, kStateConnecting, kEventWrite, kErrNotConnected, kAny, {kCloseByThisSide, kErrorThisSideClosed}},
    {For::kBoth, kAny, kLocalOrClose, kLocalClosedOnRequest, kAny, {kCloseByThisSide, kErrorThisSideClosed}},
    {For::kBoth, kAny, kAny, kLocalPeerEndedNormally, kAny, {kCloseByPeer, kErrorPeerClosed}},
    {For::kBoth, kStateConnecting, kEventConnect, kErrTimedOut, kAny, {kCloseConnectFailed, kErrorHostNotFound}},
    {For::kBoth, kStateConnecting, kEventConnect, kErrConnRefused, kAny, {kCloseConnectFailed, kErrorPortRefused}},
    {For::kBoth, kStateOpened, kEventConnect, kErrTimedOut, kAny, {kCloseByError, kErrorNothingReceived}},
    {For::kBoth, kStateReceiving, kEventCheckAliveFailed, kErrTimedOut, kAny, {kCloseByError, kErrorCheckAliveMissing}},
    {For::kBoth, kStateReceiving, kEventWrite, kErrTimedOut, kAny, {kCloseByError, kErrorSendTimeout}},
    // The socket window tells an abrupt end from a reset; the protocol socket passes it on.
    {For::kClientSocket, kAny, kAny, kErrConnAborted, kLocalPeerClosedUnasked, {kCloseByError, kErrorEndedWithoutClose}},
    {For::kBoth, kAny, kAny, kLocalBadFrame, kAny, {kCloseByError, kErrorInvalidFrame}},
    {For::kBoth, kAny, kAny, kErrConnReset, kAny, {kCloseByError, kErrorHostService}},
    {For::kProtocolSocket, kAny, kAny, kErrNetDown, kAny, {kCloseByError, kErrorNetwork}},
};

bool Matches(const Row& row, CloseReporter reporter, int state, int eventCode, int error)
{
    if (row.reporter == For::kProtocolSocket && reporter != CloseReporter::kProtocolSocket) return false;
    if (row.reporter == For::kClientSocket && reporter != CloseReporter::kClientSocket) return false;
    if (row.state == kOpenedOrReceiving) {
        if (state != kStateOpened && state != kStateReceiving) return false;
    } else if (row.state != kAny && row.state != state) {
        return false;
    }
    if (row.event == kLocalOrClose) {
        if (eventCode != kEventLocalClose && eventCode != kEventClose) return false;
    } else if (row.event != kAny && row.event != eventCode) {
        return false;
    }
    return row.error == kAny || row.error == error || (row.otherError != kAny && row.otherError == error);
}

}  // namespace

CloseReport ChooseCloseReport(CloseReporter reporter, int state, int eventCode, int error)
{
    for (const Row& row : kRows)
        if (Matches(row, reporter, state, eventCode, error)) return row.report;
    // Anything else: the socket window names it a service error of the host; the protocol
    // socket passes the Winsock number on.
    if (reporter == CloseReporter::kProtocolSocket) return {kCloseByError, error};
    return {kCloseByError, kErrorHostService};
}

}  // namespace ksmp
