// CClientSocket: the bridge to the owner named on the bus.
#include "container/clientsocket/client_socket.h"

#include "container/clientsocket/received_message.h"
#include "framework/cp949.h"

CClientSocket::CClientSocket()
{
    // "CLIENT_SOCKET" is the name the handler answers to until Rename; GetName reads back the name
    // at index 0.
    m_handler.SetHandlerName("CLIENT_SOCKET");
    CreateSocketWindow("ClientSocket", true);
}

CClientSocket::~CClientSocket() { Destroy(); }

void CClientSocket::SetOwnerName(const char* owner) { m_ownerName = owner ? owner : ""; }

void CClientSocket::Rename(const char* name)
{
    if (!name || !*name) return;
    const std::string previous = m_handler.GetHandlerName(0);
    // A name that differs only in case counts as the same name and changes nothing.
    if (fw::EqualsNoCase(previous, name)) return;
    // The new name is added before the previous one is removed, so at every step the handler holds
    // at least one name.
    m_handler.SetHandlerName(name);
    m_handler.DelHandlerName(previous.c_str());
}

void CClientSocket::OnSocketOpened(unsigned socketId, void*)
{
    // The message goes from this object's current name to the owner name, and SOCKET carries the
    // socket id.
    CKSMPParser message(GetName().c_str(), m_ownerName.c_str(), "SOCKET_OPEN");
    message.SetDWORD("SOCKET", socketId);
    m_handler.Execute(&message, 1);
}

void CClientSocket::OnDataReceived(unsigned socketId, const char* payload, int length, void*)
{
    CKSMPParser message;
    // The message, with its sender, target and command, is filled from the received payload, so it
    // reaches the handler the server addressed.
    ksmp::ReadReceivedMessage(message, socketId, payload, length);
    m_handler.Execute(&message, 1);
}

void CClientSocket::OnSocketClosed(unsigned socketId, int closeType, int closeError, void*)
{
    (void)socketId;
    // The close notice carries no socket id, only the close type and the error as integers.
    CKSMPParser message(GetName().c_str(), m_ownerName.c_str(), "CLOSE_SOCKET");
    message.SetInt("CloseType", closeType);
    message.SetInt("CloseError", closeError);
    m_handler.Execute(&message, 1);
}
