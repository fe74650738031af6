// The socket id table, one per process (it lives in the protocol library). It keys on the whole
// id: the client socket window's ids are system socket handles, which may exceed 16 bits.
#include "protocol/ksmp_socket_handler.h"

#include <map>

namespace {

using SocketTable = std::map<unsigned, IKSMPSocketWnd*>;

// Never destroyed: windows in static storage of any module may still deregister at exit.
SocketTable& s_pSocketObject()
{
    static auto* table = new SocketTable;
    return *table;
}

IKSMPSocketWnd* Find(unsigned socketId)
{
    const auto it = s_pSocketObject().find(socketId);
    return it == s_pSocketObject().end() ? nullptr : it->second;
}

}  // namespace

void CKSMPSocketHandler::AddSocketHandler(unsigned socketId, IKSMPSocketWnd* socketWnd)
{
    s_pSocketObject()[socketId] = socketWnd;
}

int CKSMPSocketHandler::SendSocketHandler(unsigned socketId, char* bytes, int length)
{
    IKSMPSocketWnd* wnd = Find(socketId);
    return wnd ? wnd->SendSocket(socketId, bytes, length, 0) : 0;
}

int CKSMPSocketHandler::SendSocketHandler(unsigned socketId, CKSMPParser* message)
{
    IKSMPSocketWnd* wnd = Find(socketId);
    return wnd ? wnd->SendSocket(socketId, message, 0) : 0;
}

int CKSMPSocketHandler::CloseSocketHandler(unsigned socketId)
{
    IKSMPSocketWnd* wnd = Find(socketId);
    if (!wnd) return 0;
    wnd->DisconnectHost(socketId, 1);
    return 1;
}

int CKSMPSocketHandler::DelSocketHandler(unsigned socketId)
{
    return s_pSocketObject().erase(socketId) ? 1 : 0;
}

void CKSMPSocketHandler::GetObjectInfo(void*& table) { table = &s_pSocketObject(); }
