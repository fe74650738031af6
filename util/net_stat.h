// CNetStat: the machine's TCP connections read through the MIB-II extension agent, as a text
// listing, and the free local TCP ports from a given one on. Where the system agent has no rows
// of the connection table (Wine's), an agent of our own over the IP helper's table answers.
#pragma once

#include <windows.h>
#include <snmp.h>

#include <string>
#include <vector>

#include "framework/handle.h"
#include "util/zoutil_api.h"

class ZOUTIL_API CNetStat {
public:
    CNetStat();
    CNetStat(const CNetStat&) = delete;
    CNetStat& operator=(const CNetStat&) = delete;
    ~CNetStat();

    bool InitSnmp();
    // Lists the connections, appending to the listing, and refreshes the ports in use.
    void OnNetStat();
    // Collects the free ports from first on; true once more than ten were found.
    bool GetAvaliblePort(int first);
    int PrintConnInfo(const AsnObjectIdentifier& row, const char* protocol);

    // Builds an identifier of count components in agent memory; false when out of memory.
    static bool Make_Oid(AsnObjectIdentifier& out, UINT count, const UINT* components);
    static void Free_Var(SnmpVarBind& binding);

    const std::string& GetText() const noexcept { return m_text; }
    const std::vector<int>& GetAvailablePorts() const noexcept { return m_availablePorts; }
    const std::vector<int>& GetUsedPorts() const noexcept { return m_usedPorts; }
    // True when the system agent had no connection rows and ours answers instead.
    bool UsesOwnAgent() const noexcept { return m_ownAgent; }

private:
    using QueryFunction = BOOL(SNMP_FUNC_TYPE*)(BYTE, SnmpVarBindList*, AsnInteger32*, AsnInteger32*);
    using InitFunction = BOOL(SNMP_FUNC_TYPE*)(DWORD, HANDLE*, AsnObjectIdentifier*);

    void AppendLine(const std::string& line);
    void AppendError(AsnInteger32 status, AsnInteger32 index);
    bool SystemAgentHasRows();

    std::vector<int> m_availablePorts;
    fw::UniqueModule m_agent;
    QueryFunction m_query = nullptr;
    InitFunction m_init = nullptr;
    std::vector<int> m_usedPorts;
    std::string m_text;
    bool m_winsock = false;
    bool m_ownAgent = false;
};
