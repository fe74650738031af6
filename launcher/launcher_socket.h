// The launcher's socket window: the client programs' socket window, its events handed to the
// owner named on the launcher's own bus ("SOCKET_OPEN", the server's messages, "CLOSE_SOCKET").
#pragma once

#include <string>

#include "container/clientsocket/ksmp_socket_wnd.h"
#include "launcher/launcher_bus.h"

class CLauncherSocket : public CKSMPSocketWnd {
public:
    // Creates the hidden window ("ClientSocket") on the calling thread.
    CLauncherSocket();
    ~CLauncherSocket() override;

    bool IsCreated() const { return IsAlive(); }
    void SetOwnerName(const char* owner) { m_ownerName = owner ? owner : ""; }

    void OnSocketOpened(unsigned socketId, void* user) override;
    void OnDataReceived(unsigned socketId, const char* payload, int length, void* user) override;
    void OnSocketClosed(unsigned socketId, int closeType, int closeError, void* user) override;

private:
    class Handler : public CLauncherCommandHandler {
    public:
        int OnExecute(CKSMPParser*) override { return 0; }
    };
    Handler m_handler;
    std::string m_ownerName;
};
