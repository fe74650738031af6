// CKSMPSocketHandler: the process-wide table from socket id to the socket window that owns the
// connection, so that any object can send on or close a connection knowing only its id.
// No lock: user-interface thread only.
#pragma once

#include "protocol/ksmp_socket_wnd_interface.h"
#include "protocol/zoksmp_api.h"

class ZOKSMP_API CKSMPSocketHandler {
public:
    // Replaces any earlier registration of the id.
    static void AddSocketHandler(unsigned socketId, IKSMPSocketWnd* socketWnd);
    // 0 when the id is not registered; else the window's result.
    static int SendSocketHandler(unsigned socketId, char* bytes, int length);
    static int SendSocketHandler(unsigned socketId, CKSMPParser* message);
    // Graceful close through the owning window; 1, or 0 when the id is not registered.
    static int CloseSocketHandler(unsigned socketId);
    // 1 when a registration was removed.
    static int DelSocketHandler(unsigned socketId);
    // The table itself (a std::map<unsigned, IKSMPSocketWnd*>).
    static void GetObjectInfo(void*& table);
};
