// CClientSocket: a socket window with a bus name of its own ("CLIENT_SOCKET" until renamed)
// that turns open and close events into bus messages to its owner, and hands every message a
// server sends to the handler the server addressed.
#pragma once

#include <string>

#include "container/clientsocket/ksmp_socket_wnd.h"
#include "protocol/ksmp_command_handler.h"

class CClientSocket : public CKSMPSocketWnd {
public:
    // Creates the hidden window ("ClientSocket") on the calling thread.
    CClientSocket();
    ~CClientSocket() override;

    void SetOwnerName(const char* owner);
    const std::string& GetOwnerName() const { return m_ownerName; }
    // A non-empty name replaces the current one: the object answers to the new name only.
    void Rename(const char* name);
    std::string GetName() const { return m_handler.GetHandlerName(0); }

    void OnSocketOpened(unsigned socketId, void* user) override;
    void OnDataReceived(unsigned socketId, const char* payload, int length, void* user) override;
    void OnSocketClosed(unsigned socketId, int closeType, int closeError, void* user) override;

private:
    class Handler : public CKSMPCommandHandler {
    public:
        int OnExecute(CKSMPParser*) override { return 0; }
    };
    Handler m_handler;
    std::string m_ownerName;
};
