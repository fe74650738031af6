// The close table: the rows whose order decides the outcome, and the endings the two socket
// classes report differently.
#include <gtest/gtest.h>

#include "protocol/ksmp_close_table.h"
#include "protocol/socket_errors.h"

namespace {

using ksmp::CloseReporter;

TEST(CloseTable, FirstMatchingRowWins)
{
    const struct {
        int state, event, error;
        ksmp::CloseReport expected;
    } cases[] = {
        {3, 32, 0, {0, 10}},          // the peer closed after our close frame
        {0, 32, 0, {2000, 2600}},     // ... but not while still connecting
        {3, 32, 11002, {0, 20}},
        {0, 2, 10057, {0, 10}},       // sending before the connection was made
        {1, 2, 10057, {2000, 2600}},
        {2, 0, 11000, {0, 10}},
        {3, 1, 11003, {100, 200}},
        {0, 16, 10060, {1000, 1100}},
        {0, 16, 10061, {1000, 1200}},
        {2, 16, 10060, {2000, 2200}},
        {3, 10, 10060, {2000, 2300}},
        {2, 10, 10060, {2000, 2600}},  // probes only miss after data has come
        {3, 2, 10060, {2000, 2400}},
        {3, 32, 10053, {2000, 2800}},
        {2, 32, 11004, {2000, 2800}},
        {3, 1, 11001, {2000, 2500}},
        {3, 32, 10054, {2000, 2600}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.expected, ksmp::ChooseCloseReport(CloseReporter::kClientSocket, c.state, c.event, c.error))
            << c.state << " " << c.event << " " << c.error;
}

TEST(CloseTable, EndingsTheTwoSocketsReportDifferently)
{
    const struct {
        int error;
        ksmp::CloseReport protocolSocket, clientSocket;
    } cases[] = {
        {ksmp::kErrNetDown, {2000, 2700}, {2000, 2600}},
        {ksmp::kErrConnAborted, {2000, 10053}, {2000, 2800}},
        {ksmp::kLocalPeerClosedUnasked, {2000, 11004}, {2000, 2800}},
        {10065, {2000, 10065}, {2000, 2600}},  // any other Winsock error
        // and the ones they agree on
        {ksmp::kErrConnReset, {2000, 2600}, {2000, 2600}},
        {ksmp::kLocalBadFrame, {2000, 2500}, {2000, 2500}},
        {ksmp::kLocalPeerEndedNormally, {100, 200}, {100, 200}},
        {ksmp::kLocalOwnerDestroyed, {0, 20}, {0, 20}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.protocolSocket, ksmp::ChooseCloseReport(CloseReporter::kProtocolSocket, 3, ksmp::kEventRead, c.error))
            << c.error;
        EXPECT_EQ(c.clientSocket, ksmp::ChooseCloseReport(CloseReporter::kClientSocket, 3, ksmp::kEventRead, c.error))
            << c.error;
    }
}

}  // namespace
