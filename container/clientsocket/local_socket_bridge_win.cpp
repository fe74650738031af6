// The "local" bridge: every event goes to the owning participant itself.
#include "container/clientsocket/local_socket_bridge.h"

#include "container/clientsocket/received_message.h"

CLocalSocketBridge::CLocalSocketBridge(CKSMPCommandHandler& owner) : m_owner(owner)
{
    // The window is message-only with an empty title; whether creation succeeded is not checked
    // here.
    CreateSocketWindow("", false);
}

// Destroying the window here, while the overrides still exist, lets the window-destroyed close
// reports reach OnSocketClosed below.
CLocalSocketBridge::~CLocalSocketBridge() { Destroy(); }

void CLocalSocketBridge::OnSocketOpened(unsigned socketId, void*)
{
    CKSMPParser message("local", "local", "SOCKET_OPEN");
    message.SetDWORD("SOCKET", socketId);
    m_owner.Execute(&message, 1);
}

void CLocalSocketBridge::OnDataReceived(unsigned socketId, const char* payload, int length, void*)
{
    // The received message keeps its sender and command, but its addressee is rewritten to "local"
    // before the owner runs it.
    CKSMPParser message;
    ksmp::ReadReceivedMessage(message, socketId, payload, length);
    const std::string from = message.GetNameFrom();
    const std::string command = message.GetCommand();
    message.SetHeader(from, "local", command);
    m_owner.Execute(&message, 1);
}

void CLocalSocketBridge::OnSocketClosed(unsigned, int closeType, int closeError, void*)
{
    // The close message carries only the close type and close error; the socket id is not added.
    CKSMPParser message("local", "local", "CLOSE_SOCKET");
    message.SetInt("CloseType", closeType);
    message.SetInt("CloseError", closeError);
    m_owner.Execute(&message, 1);
}
