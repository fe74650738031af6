// The socket id table, one per process (it lives in the protocol library).
#include "protocol/ksmp_socket_handler.h"

#include <cstdint>
#include <map>

namespace {

using SocketTable = std::map<std::uint16_t, IKSMPSocketWnd*>;

// Never destroyed: windows in static storage of any module may still deregister at exit.
SocketTable& s_pSocketObject()
{
    static auto* table = new SocketTable;
    return *table;
}

// Socket ids stay below 61999, so the table keys on 16 bits.
std::uint16_t Key(unsigned socketId) { return static_cast<std::uint16_t>(socketId); }

IKSMPSocketWnd* Find(unsigned socketId)
{
    const auto it = s_pSocketObject().find(Key(socketId));
    return it == s_pSocketObject().end() ? nullptr : it->second;
}

}  // namespace

void CKSMPSocketHandler::AddSocketHandler(unsigned socketId, IKSMPSocketWnd* socketWnd)
{
    s_pSocketObject()[Key(socketId)] = socketWnd;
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
    return s_pSocketObject().erase(Key(socketId)) ? 1 : 0;
}

void CKSMPSocketHandler::GetObjectInfo(void*& table) { table = &s_pSocketObject(); }
