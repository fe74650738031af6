// The launcher's socket window and its bridge to the launcher's bus.
#include "launcher/launcher_socket.h"

#include "container/clientsocket/received_message.h"

CLauncherSocket::CLauncherSocket()
{
    // The handler is registered as "client_socket" and is the sender of the events built below.
    // Its OnExecute returns 0, so messages addressed to it are dropped.
    m_handler.SetHandlerName("CLIENT_SOCKET");
    CreateSocketWindow("ClientSocket", true);
}

CLauncherSocket::~CLauncherSocket() { Destroy(); }

void CLauncherSocket::OnSocketOpened(unsigned socketId, void*)
{
    // The message goes from this socket's handler to m_ownerName. Empty names are never
    // registered, so with no owner set the event reaches nobody.
    CKSMPParser message(m_handler.GetHandlerName().c_str(), m_ownerName.c_str(), "SOCKET_OPEN");
    message.SetDWORD("SOCKET", socketId);
    m_handler.Execute(&message);
}

void CLauncherSocket::OnDataReceived(unsigned socketId, const char* payload, int length, void*)
{
    CKSMPParser message;
    ksmp::ReadReceivedMessage(message, socketId, payload, length);
    // The received message is passed to Execute as parsed, so its own name-to decides which
    // participant gets it.
    m_handler.Execute(&message);
}

void CLauncherSocket::OnSocketClosed(unsigned socketId, int closeType, int closeError, void*)
{
    CKSMPParser message(m_handler.GetHandlerName().c_str(), m_ownerName.c_str(), "CLOSE_SOCKET");
    message.SetDWORD("SOCKET", socketId);
    message.SetInt("CloseType", closeType);
    message.SetInt("CloseError", closeError);
    // The close type and error travel as ints; the socket itself turns neither into text.
    m_handler.Execute(&message);
}
