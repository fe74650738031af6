// CNetStat: the GET-NEXT walk over the TCP connection table, the listing lines and the search
// for free ports.
#include "util/net_stat.h"

#include <winsock2.h>

#include <algorithm>
#include <array>
#include <cstdio>

#include "framework/cp949.h"
#include "util/tcp_table_agent.h"

namespace {

// The MIB-II TCP connection table; a GET-NEXT from this identifier yields the table's first row.
constexpr std::array<UINT, 8> kTcpConnTable = {1, 3, 6, 1, 2, 1, 6, 13};
// Components 0 to 7 are the table, 8 is the entry (always 1), 9 is the column, and 10 to 19 are
// the row index: local address (4), local port, remote address (4), remote port.
constexpr std::size_t kColumnPosition = 9;  // 1.3.6.1.2.1.6.13.1.<column>.<index>
constexpr std::size_t kRowLength = 20;      // with the ten components of the index
constexpr int kPortsWanted = 10;            // more than this many ends the search
constexpr int kPortRange = 1000;

// Indexed by the MIB-II state minus one (1 closed to 12 deleteTCB); each name is padded to 11
// characters so the listing's columns line up.
const char* const kStateNames[] = {"Closed     ", "Listen     ", "SynSent    ", "SynReceived",
                                   "Established", "FinWait1   ", "FinWait2   ", "CloseWait  ",
                                   "LastAck    ", "Closing    ", "TimeWait   ", "DeleteTCB  "};

// A row of the connection table (not a neighbouring object the walk may run into).
bool IsTableRow(const AsnObjectIdentifier& oid)
{
    // Any column is accepted; only the length, the table prefix and the entry component 1 are
    // checked.
    return oid.idLength == kRowLength && oid.ids &&
           std::equal(kTcpConnTable.begin(), kTcpConnTable.end(), oid.ids) && oid.ids[kTcpConnTable.size()] == 1;
}

std::string Dotted(const AsnAny& value)
{
    // Anything but a 4-byte address prints as 0.0.0.0.
    if (value.asnType != ASN_IPADDRESS || value.asnValue.address.length != 4 || !value.asnValue.address.stream)
        return "0.0.0.0";
    const BYTE* b = value.asnValue.address.stream;
    return fw::Format("%u.%u.%u.%u", b[0], b[1], b[2], b[3]);
}

}  // namespace

CNetStat::CNetStat() { InitSnmp(); }

CNetStat::~CNetStat()
{
    // The agent library goes first; Winsock is cleaned up only if its startup succeeded.
    m_agent.reset();
    if (m_winsock) WSACleanup();
}

bool CNetStat::InitSnmp()
{
    // Once a query function is set, later calls do nothing; after a failure, each call tries the
    // load again.
    if (m_query) return true;
    m_agent.reset(LoadLibraryA("INETMIB1.DLL"));
    if (!m_agent) return false;
    m_query = reinterpret_cast<QueryFunction>(reinterpret_cast<void*>(GetProcAddress(m_agent.get(), "SnmpExtensionQuery")));
    m_init = reinterpret_cast<InitFunction>(reinterpret_cast<void*>(GetProcAddress(m_agent.get(), "SnmpExtensionInit")));
    HANDLE trapEvent = nullptr;
    AsnObjectIdentifier supportedView{};
    // Every failure unloads the agent and clears both pointers, so OnNetStat and PrintConnInfo
    // find no agent to ask.
    if (!m_query || !m_init || !m_init(GetTickCount(), &trapEvent, &supportedView)) {
        m_query = nullptr;
        m_init = nullptr;
        m_agent.reset();
        return false;
    }
    WSADATA data{};
    // The return value is Winsock's result alone, so false can come with a working agent.
    m_winsock = WSAStartup(MAKEWORD(1, 1), &data) == 0;
    if (!SystemAgentHasRows()) {
        m_query = &zoutil::TcpTableAgentQuery;
        m_ownAgent = true;
    }
    return m_winsock;
}

bool CNetStat::SystemAgentHasRows()
{
    SnmpVarBind binding{};
    if (!Make_Oid(binding.name, kTcpConnTable.size(), kTcpConnTable.data())) return false;
    SnmpVarBindList list{&binding, 1};
    AsnInteger32 status = 0, index = 0;
    // One GET-NEXT from the table identifier: if the answer is a row of the table, the system
    // agent has rows.
    const bool rows = m_query(SNMP_PDU_GETNEXT, &list, &status, &index) && status == 0 && IsTableRow(binding.name);
    Free_Var(binding);
    return rows;
}

bool CNetStat::Make_Oid(AsnObjectIdentifier& out, UINT count, const UINT* components)
{
    // Allocated with the SNMP utility allocator so that SnmpUtilVarBindFree can release it; on
    // failure idLength is 0, so the identifier is empty.
    out.ids = static_cast<UINT*>(SnmpUtilMemAlloc(count * sizeof(UINT)));
    out.idLength = out.ids ? count : 0;
    if (!out.ids) return false;
    std::copy(components, components + count, out.ids);
    return true;
}

void CNetStat::Free_Var(SnmpVarBind& binding) { SnmpUtilVarBindFree(&binding); }

// Each line is preceded by CR LF, so the listing starts with an empty line; connection lines also
// end in CR LF from their format, which leaves an empty line between them.
void CNetStat::AppendLine(const std::string& line) { m_text = m_text + "\r\n" + line; }

void CNetStat::AppendError(AsnInteger32 status, AsnInteger32 index)
{
    AppendLine(fw::Format("SNMP Error Status = %d Index = %d", static_cast<int>(status), static_cast<int>(index)));
}

void CNetStat::OnNetStat()
{
    m_usedPorts.clear();
    if (!m_query) return;  // no agent: nothing may be asked
    SnmpVarBind binding{};
    if (!Make_Oid(binding.name, kTcpConnTable.size(), kTcpConnTable.data())) return;
    SnmpVarBindList list{&binding, 1};
    // The agent replaces binding.name with the identifier it answered, so each GET-NEXT continues
    // from the row before; the first call starts at the table itself.
    while (true) {
        AsnInteger32 status = 0, index = 0;
        if (!m_query(SNMP_PDU_GETNEXT, &list, &status, &index)) {
            AppendError(status, index);
            break;
        }
        // A GET-NEXT walk runs column by column: every row of column 1 (state, an integer) comes
        // before column 2 (local address). The first IP address value thus ends the state column,
        // so each connection is listed once.
        if (status == SNMP_ERRORSTATUS_NOSUCHNAME || binding.value.asnType == ASN_IPADDRESS) break;
        if (status > 0) {
            AppendError(status, index);
            break;
        }
        // Past the last row the agent answers with whatever object follows the table.
        if (!IsTableRow(binding.name)) break;
        PrintConnInfo(binding.name, "TCP");
    }
    Free_Var(binding);
}

int CNetStat::PrintConnInfo(const AsnObjectIdentifier& row, const char* protocol)
{
    if (!protocol || std::string(protocol) != "TCP" || !m_query || !IsTableRow(row)) return 0;
    std::array<SnmpVarBind, 5> bindings{};
    bool built = true;
    // Five copies of the row identifier, with the column component set to 1 to 5 (state, local
    // address, local port, remote address, remote port), are fetched in one GET. After the first
    // failed copy, no further copy is allocated.
    for (UINT column = 1; column <= bindings.size(); ++column) {
        SnmpVarBind& binding = bindings[column - 1];
        built = built && Make_Oid(binding.name, row.idLength, row.ids);
        if (built) binding.name.ids[kColumnPosition] = column;
    }
    int result = 0;
    SnmpVarBindList list{bindings.data(), static_cast<UINT>(bindings.size())};
    AsnInteger32 status = 0, index = 0;
    if (built && m_query(SNMP_PDU_GET, &list, &status, &index) && status == 0) {
        const AsnInteger32 state = bindings[0].value.asnValue.number;
        const int localPort = bindings[2].value.asnValue.number;
        const std::string line = fw::Format(
            "%s     %s:%d      \t%s:%d      \t:%s \r\n", protocol, Dotted(bindings[1].value).c_str(), localPort,
            Dotted(bindings[3].value).c_str(), static_cast<int>(bindings[4].value.asnValue.number),
            state >= 1 && state <= 12 ? kStateNames[state - 1] : "Unknown    ");
        // Only rows whose GET succeeded add to the ports in use.
        m_usedPorts.push_back(localPort);
        AppendLine(line);
        result = 1;
    } else {
        AppendError(status, index);
    }
    for (SnmpVarBind& binding : bindings) Free_Var(binding);
    return result;
}

bool CNetStat::GetAvaliblePort(int first)
{
    OnNetStat();
    // Each search reports its own ports, not those of an earlier one.
    m_availablePorts.clear();
    // From 5000, with 5000 and 5002 in use, the list becomes 5001 and 5003 to 5012; the eleventh
    // port, 5012, ends the search with true. Fewer than eleven free ports in the thousand gives
    // false, and the ports found are kept.
    for (int port = first; port < first + kPortRange; ++port) {
        if (std::find(m_usedPorts.begin(), m_usedPorts.end(), port) != m_usedPorts.end()) continue;
        m_availablePorts.push_back(port);
        if (static_cast<int>(m_availablePorts.size()) > kPortsWanted) return true;
    }
    return false;
}
