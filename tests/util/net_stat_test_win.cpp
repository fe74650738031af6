// CNetStat with real sockets: the listing of connections, the ports in use and the free ones,
// and the connection-table agent that answers where the system's has no rows.
#include "util/net_stat.h"

#include <winsock2.h>
#include <ws2tcpip.h>
#include <iphlpapi.h>

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "framework/handle.h"
#include "tests/support/import_hook_win.h"
#include "util/tcp_table_agent.h"

namespace {

class Winsock {
public:
    Winsock() { WSAStartup(MAKEWORD(2, 2), &m_data); }
    ~Winsock() { WSACleanup(); }

private:
    WSADATA m_data{};
};

fw::UniqueSocket Listen(int port)
{
    fw::UniqueSocket s(socket(AF_INET, SOCK_STREAM, IPPROTO_TCP));
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<u_short>(port));
    if (bind(s.get(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(s.get(), 4) != 0)
        return fw::UniqueSocket();
    return s;
}

// The first of twelve ports in a row that nobody uses, from preferred on (5000 as in the
// documentation's example when it is free).
int FreeRun(int preferred)
{
    for (int base = preferred; base < preferred + 2000; base += 12) {
        bool free = true;
        for (int port = base; port < base + 12 && free; ++port) free = static_cast<bool>(Listen(port));
        if (free) return base;
    }
    return -1;
}

std::vector<std::string> ConnectionLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (line.rfind("TCP", 0) == 0) lines.push_back(line);
    return lines;
}

// The listing's lines that report a failure. The connection table is the whole machine's: a row
// of another program may end between the walk's step to it and the read of its columns, and is
// then reported gone (status 2 at the first column). Any other failure is a fault.
std::vector<std::string> FailedRows(const std::string& text)
{
    std::vector<std::string> failed;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.rfind("SNMP Error", 0) == 0 && line != "SNMP Error Status = 2 Index = 1") failed.push_back(line);
    }
    return failed;
}

// The IP helper's table as the system gives it, but the next reads fail as they do while
// connections open: the table has grown since its size was asked for (the size grows by a row),
// or it kept growing while the system gathered it (Wine's "out of memory").
ULONG(WINAPI* g_systemTcpTable)(PMIB_TCPTABLE, PULONG, BOOL) = nullptr;
std::vector<ULONG> g_failedReads;
int g_tablesRead = 0;  // whole, by the system

ULONG WINAPI RacingTcpTable(PMIB_TCPTABLE table, PULONG size, BOOL order)
{
    if (table && !g_failedReads.empty()) {
        const ULONG failure = g_failedReads.front();
        g_failedReads.erase(g_failedReads.begin());
        if (failure == ERROR_INSUFFICIENT_BUFFER) *size += sizeof(MIB_TCPROW);
        return failure;
    }
    const ULONG result = g_systemTcpTable(table, size, order);
    if (table && result == NO_ERROR) ++g_tablesRead;
    return result;
}

class NetStatTest : public ::testing::Test {
protected:
    Winsock winsock;
};

TEST_F(NetStatTest, ListenerTakesItsPortOutOfTheFreeOnes)
{
    const int base = FreeRun(5000);
    ASSERT_GT(base, 0);
    fw::UniqueSocket listener = Listen(base + 3);
    ASSERT_TRUE(listener);

    CNetStat stat;
    ASSERT_TRUE(stat.InitSnmp());
    ASSERT_TRUE(stat.GetAvaliblePort(base));
    std::vector<int> expected;
    for (int port = base; port < base + 12; ++port)
        if (port != base + 3) expected.push_back(port);
    EXPECT_EQ(stat.GetAvailablePorts(), expected);

    const std::string line = "TCP     127.0.0.1:" + std::to_string(base + 3) + "      \t0.0.0.0:0      \t:Listen      \r";
    const std::vector<std::string> lines = ConnectionLines(stat.GetText());
    EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end()) << stat.GetText();
    EXPECT_EQ(FailedRows(stat.GetText()), std::vector<std::string>{}) << stat.GetText();

    // A second search reports its own ports only.
    listener.reset();
    ASSERT_TRUE(stat.GetAvaliblePort(base));
    EXPECT_EQ(stat.GetAvailablePorts().size(), 11u);
    EXPECT_EQ(stat.GetAvailablePorts().front(), base);
    EXPECT_EQ(stat.GetAvailablePorts().back(), base + 10);
    EXPECT_EQ(FailedRows(stat.GetText()), std::vector<std::string>{}) << stat.GetText();
}

TEST_F(NetStatTest, EveryConnectionGivesOneLine)
{
    const int base = FreeRun(5200);
    ASSERT_GT(base, 0);
    fw::UniqueSocket listener = Listen(base);
    ASSERT_TRUE(listener);
    fw::UniqueSocket client(socket(AF_INET, SOCK_STREAM, IPPROTO_TCP));
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<u_short>(base));
    ASSERT_EQ(connect(client.get(), reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    fw::UniqueSocket server(accept(listener.get(), nullptr, nullptr));
    ASSERT_TRUE(server);
    sockaddr_in clientAddress{};
    int length = sizeof clientAddress;
    getsockname(client.get(), reinterpret_cast<sockaddr*>(&clientAddress), &length);
    const int clientPort = ntohs(clientAddress.sin_port);

    CNetStat stat;
    stat.OnNetStat();
    const std::vector<std::string> lines = ConnectionLines(stat.GetText());
    EXPECT_EQ(lines.size(), stat.GetUsedPorts().size());
    const std::string serverSide = "TCP     127.0.0.1:" + std::to_string(base) + "      \t127.0.0.1:" +
                                   std::to_string(clientPort) + "      \t:Established \r";
    const std::string clientSide = "TCP     127.0.0.1:" + std::to_string(clientPort) + "      \t127.0.0.1:" +
                                   std::to_string(base) + "      \t:Established \r";
    for (const std::string& expected : {serverSide, clientSide})
        EXPECT_EQ(std::count(lines.begin(), lines.end(), expected), 1) << expected << "\n" << stat.GetText();
    EXPECT_EQ(FailedRows(stat.GetText()), std::vector<std::string>{}) << stat.GetText();

    // A second call appends its lines to the listing; the ports in use are its own only (other
    // programs' connections may come and go in between).
    stat.OnNetStat();
    EXPECT_EQ(ConnectionLines(stat.GetText()).size(), lines.size() + stat.GetUsedPorts().size());
    EXPECT_EQ(FailedRows(stat.GetText()), std::vector<std::string>{}) << stat.GetText();
}

TEST_F(NetStatTest, AgentAnswersOnlyTheConnectionTable)
{
    fw::UniqueSocket listener = Listen(FreeRun(5400));
    ASSERT_TRUE(listener);
    auto query = [](BYTE type, std::vector<UINT> oid, AsnInteger32& status, SnmpVarBind& binding) {
        CNetStat::Make_Oid(binding.name, static_cast<UINT>(oid.size()), oid.data());
        SnmpVarBindList list{&binding, 1};
        AsnInteger32 index = 0;
        return zoutil::TcpTableAgentQuery(type, &list, &status, &index);
    };
    struct Case {
        const char* name;
        BYTE type;
        std::vector<UINT> oid;
        AsnInteger32 status;
        UINT column;     // of the answer, when there is one
        BYTE valueType;
    };
    const Case cases[] = {
        {"next from the table", SNMP_PDU_GETNEXT, {1, 3, 6, 1, 2, 1, 6, 13}, 0, 1, ASN_INTEGER},
        {"next from before the table", SNMP_PDU_GETNEXT, {1, 3, 6, 1, 2, 1, 6}, 0, 1, ASN_INTEGER},
        {"next from the address column", SNMP_PDU_GETNEXT, {1, 3, 6, 1, 2, 1, 6, 13, 1, 2}, 0, 2, ASN_IPADDRESS},
        {"next past the table", SNMP_PDU_GETNEXT, {1, 3, 6, 1, 2, 1, 6, 13, 1, 6}, SNMP_ERRORSTATUS_NOSUCHNAME, 0, 0},
        {"get of a missing row", SNMP_PDU_GET, {1, 3, 6, 1, 2, 1, 6, 13, 1, 1, 9, 9, 9, 9, 1, 0, 0, 0, 0, 0},
         SNMP_ERRORSTATUS_NOSUCHNAME, 0, 0},
        {"a set is refused", 0xA3, {1, 3, 6, 1, 2, 1, 6, 13}, SNMP_ERRORSTATUS_GENERR, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SnmpVarBind binding{};
        AsnInteger32 status = -1;
        ASSERT_TRUE(query(c.type, c.oid, status, binding));
        EXPECT_EQ(status, c.status);
        if (c.status == 0) {
            ASSERT_EQ(binding.name.idLength, 20u);
            EXPECT_EQ(binding.name.ids[9], c.column);
            EXPECT_EQ(binding.value.asnType, c.valueType);
        }
        CNetStat::Free_Var(binding);
    }
}

TEST_F(NetStatTest, AgentReadsATableThatChangesWhileItIsRead)
{
    fw::UniqueSocket listener = Listen(FreeRun(5600));
    ASSERT_TRUE(listener);
    wintest::ImportHook hook(GetModuleHandleA(nullptr), "iphlpapi.dll", "GetTcpTable",
                             reinterpret_cast<void*>(&RacingTcpTable));
    ASSERT_TRUE(hook);
    g_systemTcpTable = reinterpret_cast<decltype(g_systemTcpTable)>(hook.Original());
    // The status of a GET-NEXT from the start of the table, and the length of the name answered.
    auto firstRow = [] {
        SnmpVarBind binding{};
        const std::vector<UINT> table = {1, 3, 6, 1, 2, 1, 6, 13};
        CNetStat::Make_Oid(binding.name, static_cast<UINT>(table.size()), table.data());
        SnmpVarBindList list{&binding, 1};
        AsnInteger32 status = -1, index = -1;
        zoutil::TcpTableAgentQuery(SNMP_PDU_GETNEXT, &list, &status, &index);
        const std::pair<AsnInteger32, UINT> answer{status, binding.name.idLength};
        CNetStat::Free_Var(binding);
        return answer;
    };
    const struct {
        std::vector<ULONG> failedReads;
        std::pair<AsnInteger32, UINT> answer;  // the listener's row at least is there
    } cases[] = {
        {{ERROR_INSUFFICIENT_BUFFER}, {0, 20}},
        {{ERROR_INSUFFICIENT_BUFFER, ERROR_INSUFFICIENT_BUFFER, ERROR_INSUFFICIENT_BUFFER}, {0, 20}},
        {{ERROR_OUTOFMEMORY, ERROR_INSUFFICIENT_BUFFER, ERROR_OUTOFMEMORY}, {0, 20}},
        // A table that cannot be read at all is an error of the agent, not an empty table.
        {std::vector<ULONG>(20, ERROR_OUTOFMEMORY), {SNMP_ERRORSTATUS_GENERR, 8}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.failedReads));
        g_failedReads = c.failedReads;
        EXPECT_EQ(firstRow(), c.answer);
    }
    g_failedReads.clear();
}

TEST_F(NetStatTest, AWalkAnswersFromOneReadingOfTheTable)
{
    const int port = FreeRun(5800);
    fw::UniqueSocket listener = Listen(port);
    ASSERT_TRUE(listener);
    wintest::ImportHook hook(GetModuleHandleA(nullptr), "iphlpapi.dll", "GetTcpTable",
                             reinterpret_cast<void*>(&RacingTcpTable));
    ASSERT_TRUE(hook);
    g_systemTcpTable = reinterpret_cast<decltype(g_systemTcpTable)>(hook.Original());
    CNetStat stat;
    for (int walk = 1; walk <= 2; ++walk) {
        g_tablesRead = 0;
        stat.OnNetStat();
        EXPECT_EQ(g_tablesRead, 1) << "walk " << walk;
        const std::vector<int>& used = stat.GetUsedPorts();
        EXPECT_NE(std::find(used.begin(), used.end(), port), used.end()) << "walk " << walk;
    }
    EXPECT_EQ(FailedRows(stat.GetText()), std::vector<std::string>{}) << stat.GetText();
}

}  // namespace
