// The data manager's socket window: each connection to the client-processing server is registered
// with CKSMPSocketHandler while it is open, and every event becomes a command from "socket" to
// "local" on the manager's own handler, carrying the connection in the int field "SOCKET".
#pragma once

#include "container/clientsocket/ksmp_socket_wnd.h"
#include "protocol/ksmp_command_handler.h"

class CAutoLoginSocket : public CKSMPSocketWnd {
public:
    // The owner outlives the socket window. Creates a hidden message-only window.
    explicit CAutoLoginSocket(CKSMPCommandHandler& owner);
    ~CAutoLoginSocket() override;

    void OnSocketOpened(unsigned socketId, void* user) override;
    void OnDataReceived(unsigned socketId, const char* payload, int length, void* user) override;
    void OnSocketClosed(unsigned socketId, int closeType, int closeError, void* user) override;

private:
    CKSMPCommandHandler& m_owner;
};
