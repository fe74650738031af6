// The connection-table agent: the IP helper's TCP table as MIB-II tcpConnTable rows, ordered
// by their index (local address, local port, remote address, remote port).
#include "util/tcp_table_agent.h"

#include <winsock2.h>
#include <iphlpapi.h>

#include <algorithm>
#include <array>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace zoutil {

namespace {

// 1.3.6.1.2.1.6.13.1, then column, then the 10 index components.
constexpr std::array<UINT, 9> kEntry = {1, 3, 6, 1, 2, 1, 6, 13, 1};
constexpr UINT kColumns = 5;
constexpr std::size_t kIndexLength = 10;
using RowOid = std::array<UINT, kEntry.size() + 1 + kIndexLength>;

struct Row {
    std::array<UINT, kIndexLength> index;
    MIB_TCPROW row;
};

// The IP helper's table, sorted by index; nothing when it cannot be read. Connections open and
// end all the time, and a read races with them: the table grows between asking its size and
// reading it (the read wants a larger buffer), or keeps growing while the system gathers it
// (Wine's gives up after five tries with "out of memory"). Such a read is tried again, with room
// beyond the size it reported, rather than taken for an empty table.
std::optional<std::vector<Row>> ReadTable()
{
    constexpr int kAttempts = 10;
    std::vector<BYTE> buffer(sizeof(MIB_TCPTABLE));
    DWORD result = ERROR_INSUFFICIENT_BUFFER;
    for (int attempt = 0; attempt < kAttempts && result != NO_ERROR; ++attempt) {
        ULONG size = static_cast<ULONG>(buffer.size());
        result = GetTcpTable(reinterpret_cast<MIB_TCPTABLE*>(buffer.data()), &size, TRUE);
        // Room for the rows that open before the next read, not only for those reported.
        if (result == ERROR_INSUFFICIENT_BUFFER)
            buffer.resize(std::max<std::size_t>(size, buffer.size()) + size / 4 + 16 * sizeof(MIB_TCPROW));
    }
    if (result != NO_ERROR) return std::nullopt;
    const auto* table = reinterpret_cast<const MIB_TCPTABLE*>(buffer.data());
    std::vector<Row> rows;
    for (DWORD i = 0; i < table->dwNumEntries; ++i) {
        const MIB_TCPROW& entry = table->table[i];
        const auto* local = reinterpret_cast<const BYTE*>(&entry.dwLocalAddr);
        const auto* remote = reinterpret_cast<const BYTE*>(&entry.dwRemoteAddr);
        Row row{};
        const UINT localPort = ntohs(static_cast<u_short>(entry.dwLocalPort));
        const UINT remotePort = ntohs(static_cast<u_short>(entry.dwRemotePort));
        row.index = {local[0], local[1], local[2], local[3], localPort, remote[0], remote[1], remote[2], remote[3], remotePort};
        row.row = entry;
        rows.push_back(row);
    }
    std::sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) { return a.index < b.index; });
    return rows;
}

RowOid MakeRowOid(UINT column, const Row& row)
{
    RowOid oid{};
    std::copy(kEntry.begin(), kEntry.end(), oid.begin());
    oid[kEntry.size()] = column;
    std::copy(row.index.begin(), row.index.end(), oid.begin() + kEntry.size() + 1);
    return oid;
}

// Negative, zero or positive as a is before, equal to or after b (shorter prefix first).
int Compare(const AsnObjectIdentifier& a, const RowOid& b)
{
    const std::size_t common = std::min<std::size_t>(a.idLength, b.size());
    for (std::size_t i = 0; i < common; ++i)
        if (a.ids[i] != b[i]) return a.ids[i] < b[i] ? -1 : 1;
    if (a.idLength == b.size()) return 0;
    return a.idLength < b.size() ? -1 : 1;
}

bool SetName(AsnObjectIdentifier& name, const RowOid& oid)
{
    auto* ids = static_cast<UINT*>(SnmpUtilMemAlloc(static_cast<UINT>(oid.size() * sizeof(UINT))));
    if (!ids) return false;
    std::copy(oid.begin(), oid.end(), ids);
    SnmpUtilOidFree(&name);
    name.ids = ids;
    name.idLength = static_cast<UINT>(oid.size());
    return true;
}

bool SetValue(AsnAny& value, UINT column, const Row& row)
{
    SnmpUtilAsnAnyFree(&value);
    switch (column) {
    case 1:
        value.asnType = ASN_INTEGER;
        value.asnValue.number = static_cast<AsnInteger32>(row.row.dwState);
        return true;
    case 3:
    case 5:
        value.asnType = ASN_INTEGER;
        value.asnValue.number = static_cast<AsnInteger32>(row.index[column == 3 ? 4 : 9]);
        return true;
    default: {
        auto* bytes = static_cast<BYTE*>(SnmpUtilMemAlloc(4));
        if (!bytes) return false;
        const std::size_t first = column == 2 ? 0 : 5;
        for (std::size_t i = 0; i < 4; ++i) bytes[i] = static_cast<BYTE>(row.index[first + i]);
        value.asnType = ASN_IPADDRESS;
        value.asnValue.address.stream = bytes;
        value.asnValue.address.length = 4;
        value.asnValue.address.dynamic = TRUE;
        return true;
    }
    }
}

// One binding answered: the exact cell for GET, the next cell in table order for GET-NEXT.
// Within a column the cells follow the rows' order, so each column is searched by halving.
bool Answer(BYTE requestType, SnmpVarBind& binding, const std::vector<Row>& rows)
{
    const bool exact = requestType == SNMP_PDU_GET;
    for (UINT column = 1; column <= kColumns; ++column) {
        // The first cell at the name (GET) or after it (GET-NEXT).
        const auto found = std::partition_point(rows.begin(), rows.end(), [&](const Row& row) {
            const int order = Compare(binding.name, MakeRowOid(column, row));
            return exact ? order > 0 : order >= 0;
        });
        if (found == rows.end()) continue;
        const RowOid oid = MakeRowOid(column, *found);
        if (exact && Compare(binding.name, oid) != 0) continue;
        return SetName(binding.name, oid) && SetValue(binding.value, column, *found);
    }
    return false;
}

// A walk answers from one reading of the table: its first step (a GET-NEXT from before the
// table's first cell) reads the table, and its further steps and the reads of their rows answer
// from that snapshot. A walk asks two questions a row, and a reading of the table costs tens of
// milliseconds (seconds under Wine on a busy machine): a walk over some thousand connections
// would otherwise take minutes, and its rows now come from one moment. The next walk's first
// step reads the table again, and so does any question once the snapshot is kSnapshotLifetimeMs
// old (after a walk left unfinished, or for questions outside walks).
constexpr ULONGLONG kSnapshotLifetimeMs = 30000;

struct Snapshot {
    std::shared_ptr<const std::vector<Row>> rows;
    ULONGLONG takenAt = 0;
};

std::mutex g_snapshotLock;
Snapshot g_snapshot;

bool StartsAWalk(BYTE requestType, const AsnObjectIdentifier& name)
{
    RowOid firstCell{};
    std::copy(kEntry.begin(), kEntry.end(), firstCell.begin());
    firstCell[kEntry.size()] = 1;
    return requestType == SNMP_PDU_GETNEXT && Compare(name, firstCell) <= 0;
}

// The rows to answer from: the walk's snapshot, or a new reading of the table.
std::shared_ptr<const std::vector<Row>> Rows(BYTE requestType, const SnmpVarBindList& list)
{
    const ULONGLONG now = GetTickCount64();
    const bool newWalk = list.len > 0 && StartsAWalk(requestType, list.list[0].name);
    {
        std::lock_guard<std::mutex> lock(g_snapshotLock);
        if (!newWalk && g_snapshot.rows && now - g_snapshot.takenAt < kSnapshotLifetimeMs) return g_snapshot.rows;
    }
    std::optional<std::vector<Row>> read = ReadTable();
    if (!read) return nullptr;
    auto rows = std::make_shared<const std::vector<Row>>(std::move(*read));
    std::lock_guard<std::mutex> lock(g_snapshotLock);
    // Its lifetime counts from when the reading is done: on a busy machine the reading itself
    // can take seconds.
    g_snapshot = {rows, GetTickCount64()};
    return rows;
}

}  // namespace

BOOL SNMP_FUNC_TYPE TcpTableAgentQuery(BYTE requestType, SnmpVarBindList* list, AsnInteger32* errorStatus,
                                       AsnInteger32* errorIndex) noexcept
{
    if (!list || !errorStatus || !errorIndex) return FALSE;
    *errorStatus = SNMP_ERRORSTATUS_NOERROR;
    *errorIndex = 0;
    if (requestType != SNMP_PDU_GET && requestType != SNMP_PDU_GETNEXT) {
        *errorStatus = SNMP_ERRORSTATUS_GENERR;
        return TRUE;
    }
    try {
        const std::shared_ptr<const std::vector<Row>> rows = Rows(requestType, *list);
        if (!rows) {
            *errorStatus = SNMP_ERRORSTATUS_GENERR;
            return TRUE;
        }
        for (UINT i = 0; i < list->len; ++i) {
            if (!Answer(requestType, list->list[i], *rows)) {
                *errorStatus = SNMP_ERRORSTATUS_NOSUCHNAME;
                *errorIndex = static_cast<AsnInteger32>(i + 1);
                return TRUE;
            }
        }
    } catch (...) {
        *errorStatus = SNMP_ERRORSTATUS_GENERR;
    }
    return TRUE;
}

}  // namespace zoutil
