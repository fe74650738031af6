// The data manager's socket events as commands to itself.
#include "autologin/autologin_socket.h"

#include "container/clientsocket/received_message.h"
#include "protocol/ksmp_socket_handler.h"

CAutoLoginSocket::CAutoLoginSocket(CKSMPCommandHandler& owner) : m_owner(owner) { CreateSocketWindow("", false); }

// Destroying the window here, while this object is whole, reports the connections still open.
CAutoLoginSocket::~CAutoLoginSocket() { Destroy(); }

void CAutoLoginSocket::OnSocketOpened(unsigned socketId, void*)
{
    CKSMPSocketHandler::AddSocketHandler(socketId, this);
    CKSMPParser message("socket", "local", "SOCKET_OPEN");
    message.SetInt("SOCKET", static_cast<int>(socketId));
    m_owner.Execute(&message, 1);
}

void CAutoLoginSocket::OnDataReceived(unsigned socketId, const char* payload, int length, void*)
{
    CKSMPParser message;
    ksmp::ReadReceivedMessage(message, socketId, payload, length);
    const std::string from = message.GetNameFrom();
    const std::string command = message.GetCommand();
    message.SetHeader(from, "local", command);
    m_owner.Execute(&message, 1);
}

void CAutoLoginSocket::OnSocketClosed(unsigned socketId, int closeType, int closeError, void*)
{
    CKSMPSocketHandler::DelSocketHandler(socketId);
    CKSMPParser message("socket", "local", "CLOSE_SOCKET");
    message.SetInt("SOCKET", static_cast<int>(socketId));
    message.SetInt("CloseType", closeType);
    message.SetInt("CloseError", closeError);
    m_owner.Execute(&message, 1);
}
