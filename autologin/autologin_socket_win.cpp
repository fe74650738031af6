// The data manager's socket events as commands to itself.
#include "autologin/autologin_socket.h"

#include <cstdint>
#include <map>

#include "container/clientsocket/received_message.h"
#include "protocol/ksmp_socket_handler.h"

namespace {

// Removes the id's registration only while it is this window's own.
void Deregister(unsigned socketId, IKSMPSocketWnd* self)
{
    // The handler table arrives as void* and is read as a map keyed by 16-bit ids, so the id is
    // truncated to 16 bits for the lookup.
    void* table = nullptr;
    CKSMPSocketHandler::GetObjectInfo(table);
    const auto& entries = *static_cast<std::map<std::uint16_t, IKSMPSocketWnd*>*>(table);
    const auto it = entries.find(static_cast<std::uint16_t>(socketId));
    // An id now registered to another window is left alone.
    if (it != entries.end() && it->second == self) CKSMPSocketHandler::DelSocketHandler(socketId);
}

}  // namespace

CAutoLoginSocket::CAutoLoginSocket(CKSMPCommandHandler& owner) : m_owner(owner) { CreateSocketWindow("", false); }

// Destroying the window here, while this object is whole, reports the connections still open.
CAutoLoginSocket::~CAutoLoginSocket() { Destroy(); }

void CAutoLoginSocket::OnSocketOpened(unsigned socketId, void*)
{
    // The connection is registered before the owner hears of it.
    CKSMPSocketHandler::AddSocketHandler(socketId, this);
    CKSMPParser message("socket", "local", "SOCKET_OPEN");
    message.SetInt("SOCKET", static_cast<int>(socketId));
    m_owner.Execute(&message, 1);
}

void CAutoLoginSocket::OnDataReceived(unsigned socketId, const char* payload, int length, void*)
{
    CKSMPParser message;
    // Decodes the payload, then re-addresses the header to "local" keeping the sender and command,
    // so the owner still sees who answered.
    ksmp::ReadReceivedMessage(message, socketId, payload, length);
    const std::string from = message.GetNameFrom();
    const std::string command = message.GetCommand();
    message.SetHeader(from, "local", command);
    m_owner.Execute(&message, 1);
}

void CAutoLoginSocket::OnSocketClosed(unsigned socketId, int closeType, int closeError, void*)
{
    // Deregistered before the close report reaches the owner.
    Deregister(socketId, this);
    CKSMPParser message("socket", "local", "CLOSE_SOCKET");
    message.SetInt("SOCKET", static_cast<int>(socketId));
    message.SetInt("CloseType", closeType);
    message.SetInt("CloseError", closeError);
    m_owner.Execute(&message, 1);
}
