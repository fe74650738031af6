// An extension agent of our own, shaped like the system's MIB-II agent but answering only the
// TCP connection table (1.3.6.1.2.1.6.13) from the IP helper's table. It stands in where the
// system agent knows no rows of that table (Wine's). Win32 only.
#pragma once

#include <windows.h>
#include <snmp.h>

namespace zoutil {

// GET (0xA0) and GET-NEXT (0xA1) over the connection table, with the system agent's calling
// convention: names and values of the answer are allocated with SnmpUtilMemAlloc.
BOOL SNMP_FUNC_TYPE TcpTableAgentQuery(BYTE requestType, SnmpVarBindList* list, AsnInteger32* errorStatus,
                                       AsnInteger32* errorIndex) noexcept;

}  // namespace zoutil
