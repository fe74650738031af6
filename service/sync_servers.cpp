// Requests of the synchronisation manager and the synchronisation server.
#include "service/sync_servers.h"

#include "service/answer.h"
#include "service/answer_codes.h"
#include "service/request_fields.h"

namespace svc {

bool SyncManager::Handle(unsigned connection, const std::string&, const CKSMPParser& request, CKSMPParser& answer)
{
    const std::string& command = request.GetCommand();
    StartAnswer(answer, ServerName(), request, command.c_str());
    RequestFields fields(request);
    fields.Text("uid", limit::kUid);
    // The uid field is read only to check that it is valid. Any other command or a malformed field
    // is refused before the client key is checked.
    if (command != "syncsvr_info" || !fields.Ok()) {
        answer.SetReturnInt(code::kBadRequest);
        return true;
    }
    if (!HasClientKey(request)) {
        answer.SetReturnInt(code::kWrongClientKey);
        return true;
    }
    bool askAgain = false;
    {
        std::lock_guard lock(m_lock);
        // The first syncManagerBusy requests on a connection are told to ask again. For example,
        // with 2, counts 0 and 1 get kAskAgain and the third request gets kOk. The server address
        // is sent in both cases.
        askAgain = m_asked[connection]++ < m_context.syncManagerBusy;
    }
    answer.SetReturnInt(askAgain ? code::kAskAgain : code::kOk);
    answer.SetString("syncsvr_ip", m_context.syncServer.host.c_str());
    answer.SetInt("syncsvr_port", m_context.syncServer.port);
    return true;
}

void SyncManager::Closed(unsigned connection)
{
    std::lock_guard lock(m_lock);
    // Dropping the count lets a reused connection number start over from zero.
    m_asked.erase(connection);
}

bool SyncServer::Handle(unsigned connection, const std::string& peer, const CKSMPParser& request, CKSMPParser& answer)
{
    const std::string& command = request.GetCommand();
    StartAnswer(answer, ServerName(), request, command.c_str());
    // Only connect is served and anything else gets kBadRequest. Handle returns true in every
    // case.
    answer.SetReturnInt(command == "connect" ? Connect(connection, peer, request) : code::kBadRequest);
    return true;
}

int SyncServer::Connect(unsigned connection, const std::string& peer, const CKSMPParser& request)
{
    RequestFields fields(request);
    const std::string uid = fields.Text("uid", limit::kUid);
    if (!fields.Ok()) return code::kBadRequest;
    if (!HasClientKey(request)) return code::kWrongClientKey;
    const int member = m_context.store->CheckExpiry(uid, m_context.now());
    // A store failure becomes the sync server's failure code. Other codes, such as not-member or
    // expired, pass through to the client unchanged.
    if (member == kStoreFailed) return code::kSyncServerFailure;
    if (member != code::kOk) return member;

    // The new session is recorded before the older client is told to log off: when the record
    // fails, the older client stays signed in and the new one is refused. Sign-ins of one member
    // take turns, so that the row and the holder below always name the same connection.
    std::lock_guard turn(m_memberTurns[std::hash<std::string>()(uid) % std::size(m_memberTurns)]);
    // The row names this process and this connection, so the later DropSession calls can tell
    // whether it is still theirs.
    SessionRow row{uid, m_context.instance, connection, peer, m_context.now()};
    if (m_context.store->PutSession(row) == kStoreFailed) return code::kSyncServerFailure;

    const std::string address = MemberSessions::AddressOf(peer);
    Holder previous;
    std::string leftMember;  // the member this connection held before, when another
    {
        std::lock_guard lock(m_lock);
        auto byConnection = m_byConnection.find(connection);
        if (byConnection != m_byConnection.end() && byConnection->second != uid) {
            // The connection signs in another member: it no longer holds the first one.
            auto held = m_byMember.find(byConnection->second);
            if (held != m_byMember.end() && held->second.connection == connection) {
                m_context.sessions->End(held->first, held->second.address, m_context.now());
                leftMember = held->first;
                m_byMember.erase(held);
            }
        }
        // operator[] creates the holder on a member's first sign-in here. A previous.connection of
        // 0 is then taken to mean there is nobody to log off.
        Holder& holder = m_byMember[uid];
        previous = holder;
        holder = {connection, request.GetNameFrom(), address};
        m_byConnection[connection] = uid;
        m_context.sessions->Begin(uid, address, m_context.now());
        // The older connection's mapping is removed so that its later Closed finds nothing, and so
        // neither ends the new session nor drops the new row.
        if (previous.connection != 0 && previous.connection != connection) m_byConnection.erase(previous.connection);
    }
    // This store call runs after m_lock is released, and it removes the row only if the row still
    // names this connection.
    if (!leftMember.empty()) m_context.store->DropSession(leftMember, m_context.instance, connection);
    if (previous.connection != 0 && previous.connection != connection) {
        // The logoff is addressed to the client name that the older connection signed in with.
        CKSMPParser logoff(ServerName(), previous.client.c_str(), "logoff");
        logoff.SetInt("type", kSignedInElsewhere);
        m_pusher.Push(previous.connection, logoff);
    }
    return code::kOk;
}

void SyncServer::Closed(unsigned connection)
{
    std::string uid;
    {
        std::lock_guard lock(m_lock);
        auto it = m_byConnection.find(connection);
        if (it == m_byConnection.end()) return;
        uid = it->second;
        m_byConnection.erase(it);
        auto held = m_byMember.find(uid);
        // Only the connection still holding the member ends that member's session. The store row
        // is dropped after the lock is released, and only if it still names this connection.
        if (held != m_byMember.end() && held->second.connection == connection) {
            m_context.sessions->End(uid, held->second.address, m_context.now());
            m_byMember.erase(held);
        }
    }
    m_context.store->DropSession(uid, m_context.instance, connection);
}

}  // namespace svc
