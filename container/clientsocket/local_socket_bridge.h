// The "local" bridge: socket events of a window that is itself a bus participant, delivered to
// that participant as messages addressed "local" (SOCKET_OPEN, CLOSE_SOCKET and whatever
// commands the server sends).
#pragma once

#include "container/clientsocket/ksmp_socket_wnd.h"
#include "protocol/ksmp_command_handler.h"

class CLocalSocketBridge : public CKSMPSocketWnd {
public:
    // The owner outlives the bridge. Creates a hidden message-only window.
    explicit CLocalSocketBridge(CKSMPCommandHandler& owner);
    ~CLocalSocketBridge() override;

    void OnSocketOpened(unsigned socketId, void* user) override;
    void OnDataReceived(unsigned socketId, const char* payload, int length, void* user) override;
    void OnSocketClosed(unsigned socketId, int closeType, int closeError, void* user) override;

private:
    CKSMPCommandHandler& m_owner;
};
