// The protocol socket: frames out and in, records, close reports, RecvSocket.
#include "protocol/ksmp_socket_thread.h"

#include <memory>
#include <new>

#include "protocol/ksmp_close_table.h"
#include "protocol/ksmp_frame.h"
#include "protocol/ksmp_parser.h"
#include "protocol/ksmp_socket_thread_impl.h"
#include "protocol/net_socket.h"

namespace {

// Set while this thread sends a check-alive, its answer or a close frame: those are the
// protocol's own and never reported as sent data.
thread_local bool t_sendingControl = false;

// The error a connection recorded, in the terms of the close table: where it happened becomes
// the event, and the connection counts as receiving once it got past connecting.
ksmp::CloseReport ReasonOf(bool noError, int stage, int error)
{
    // Defaults describe a connection that got past connecting and closed locally; each branch
    // below overrides only the parts its stage decides, and error keeps the recorded code unless a
    // branch replaces it.
    int state = ksmp::kStateReceiving;
    int event = ksmp::kEventLocalClose;
    if (noError) {
        error = ksmp::kLocalClosedOnRequest;
    } else if (stage == CServerSock::kStageReset && error == ksmp::kErrShutdown) {
        // A reset-stage shutdown is reported as kLocalOwnerDestroyed rather than as the system
        // error, with the default state and event.
        error = ksmp::kLocalOwnerDestroyed;
    } else if (stage == CServerSock::kStageReceive && error == 0) {
        // The peer closed its end: after a close frame of ours, or on its own.
        event = ksmp::kEventClose;
        // This branch must stay ahead of the plain receive branch below: otherwise a peer's
        // ordinary close (receive stage, error 0) would be reported as a read failure.
        error = ksmp::kLocalPeerEndedNormally;
    } else if (stage == CServerSock::kStageConnect) {
        // Only a connect-stage error reports the connecting state; the recorded error passes
        // through unchanged.
        state = ksmp::kStateConnecting;
        event = ksmp::kEventConnect;
    } else if (stage == CKSMPSocketThread::kStageCheckAlive) {
        // SupervisionPass records this stage with kErrTimedOut when too many probes went
        // unanswered.
        event = ksmp::kEventCheckAliveFailed;
    } else if (stage == CKSMPSocketThread::kStageSend) {
        // SendFrame records this stage with kErrTimedOut when SendBytes returned a negative count.
        event = ksmp::kEventWrite;
    } else if (stage == CServerSock::kStageReceive) {
        // A receive-stage error other than 0, such as kLocalBadFrame or the kErrConnReset recorded
        // for a close request, reads as a read event.
        event = ksmp::kEventRead;
    }
    // Any other stage keeps the local-close event with the recorded error; the close table turns
    // the triple into the reported type and error.
    return ksmp::ChooseCloseReport(ksmp::CloseReporter::kProtocolSocket, state, event, error);
}

}  // namespace

CKSMPSocketThread::CKSMPSocketThread() : m_ks(std::make_unique<Impl>())
{
    // The timer thread starts at once but waits a full pass interval first, and SupervisionPass
    // returns without calling into the object while no record is filed.
    m_ks->timer = std::thread(&CKSMPSocketThread::_TimerProc, this);
}

CKSMPSocketThread::~CKSMPSocketThread()
{
    // DestroySocket comes first so that no supervision pass is still sending when the timer thread
    // is stopped and the records are freed.
    DestroySocket();
    {
        std::lock_guard<std::mutex> hold(m_ks->timerLock);
        m_ks->stop = true;
        m_ks->timerWake.notify_all();
    }
    // stop is set under timerLock and the wake is signalled, so TimerProc leaves its wait and sees
    // stop before the join.
    if (m_ks->timer.joinable()) m_ks->timer.join();
    // Deleting a null slot does nothing; a record still filed here is freed without a close
    // report.
    for (Record*& record : m_ks->records) {
        deleteKSUserParam(record);
        record = nullptr;
    }
}

void CKSMPSocketThread::OnKSListenStarted() {}
void CKSMPSocketThread::OnKSListenError(int) {}
void CKSMPSocketThread::OnKSListenEnded() {}
// The default null becomes the record's application pointer; the connection is still accepted.
void* CKSMPSocketThread::OnKSListenAccepted(unsigned) { return nullptr; }
void CKSMPSocketThread::OnKSSocketOpened(unsigned, void*) {}
void CKSMPSocketThread::OnKSDataReceived(unsigned, char*, int, void*) {}
void CKSMPSocketThread::OnKSAllDataSent(unsigned, void*) {}
void CKSMPSocketThread::OnKSSocketClosed(unsigned, int, int, void*) {}

// Read twice for every message (its receipt and its answer): the platform's cheap clock.
std::uint64_t CKSMPSocketThread::CurrentTick() { return ksmp::net::TickMs(); }

CKSMPSocketThread::Record* CKSMPSocketThread::newKSUserParam(void* app)
{
    // Allocation failure yields null, which OnListenAccepted passes to the base and ConnectHost
    // turns into 0.
    auto* record = new (std::nothrow) Record;
    if (!record) return nullptr;
    record->app = app;
    // A fresh record counts as active now, so the first probe waits a full idleBeforeProbeMs.
    record->lastActivity = CurrentTick();
    return record;
}

void CKSMPSocketThread::deleteKSUserParam(Record* record) { delete record; }

// Events of the base.

void CKSMPSocketThread::OnListenStarted() { OnKSListenStarted(); }
void CKSMPSocketThread::OnListenSockError(int, int error) { OnKSListenError(error); }
void CKSMPSocketThread::OnListenEnded() { OnKSListenEnded(); }

void* CKSMPSocketThread::OnListenAccepted(unsigned id)
{
    // The application's pointer is asked for first and wrapped; the record, not the application
    // pointer, is what the base hands back as user in later events.
    Record* record = newKSUserParam(OnKSListenAccepted(id));
    if (!record) return nullptr;
    std::lock_guard<std::mutex> hold(m_ks->lock);
    record->id = id;
    // Filing replaces whatever record held this slot.
    m_ks->records[id % kSlotCount] = record;
    return record;
}

void CKSMPSocketThread::OnSocketOpened(unsigned id, void* user)
{
    // The application pointer is set before the connection thread starts and never changes.
    if (auto* record = static_cast<Record*>(user)) OnKSSocketOpened(id, record->app);
}

void CKSMPSocketThread::OnAllDataSent(unsigned id, void*)
{
    // Check-alive, answer and close frames are the protocol's own, so their completion is never
    // reported.
    if (t_sendingControl) return;
    // On the delivering connection's own thread the record is found without the lock.
    if (Record* own = DeliveringRecord(id)) {
        OnKSAllDataSent(id, own->app);
        return;
    }
    void* app;
    {
        std::lock_guard<std::mutex> hold(m_ks->lock);
        Record* record = m_ks->Find(id);
        if (!record) return;
        app = record->app;
    }
    OnKSAllDataSent(id, app);
}

void CKSMPSocketThread::OnErrorSocket(unsigned id, int stage, int error, void* user)
{
    std::lock_guard<std::mutex> hold(m_ks->lock);
    Record* record = m_ks->Find(id);
    // A sender's record may have been released meanwhile: only the live record of the id counts.
    if (!record || record != user) return;
    record->noError = false;
    record->errorStage = stage;
    record->errorCode = error;
}

void CKSMPSocketThread::OnSocketClosed(unsigned id, void* user)
{
    auto* record = static_cast<Record*>(user);
    if (!record) return;
    ksmp::CloseReport reason{};
    {
        std::lock_guard<std::mutex> hold(m_ks->lock);
        // The slot is cleared only if it still holds this record, since a later connection in the
        // same slot may already have replaced it.
        if (m_ks->records[id % kSlotCount] == record) m_ks->records[id % kSlotCount] = nullptr;
        // A pending RecvSocket is woken with -1 so it does not sit out its whole time limit on a
        // closed connection.
        if (RecvWaiter* waiter = record->waiter) {
            waiter->done = true;
            waiter->result = -1;
            record->waiter = nullptr;
            m_ks->received.notify_all();
        }
        reason = ReasonOf(record->noError, record->errorStage, record->errorCode);
    }
    // The handler runs outside the lock, which is not recursive, so it may call GetUserData or a
    // send; the record is freed only afterwards, as record->app is read here.
    OnKSSocketClosed(id, reason.type, reason.error, record->app);
    deleteKSUserParam(record);
}

// Connecting.

unsigned CKSMPSocketThread::ConnectHost(const char* dottedIp, std::uint16_t port, void* app)
{
    std::uint32_t ip = 0;
    // An unparsable address returns 0, like a failed connect.
    if (!ksmp::net::ParseDottedIPv4(dottedIp, ip)) return 0;
    return ConnectHost(ip, port, app);
}

unsigned CKSMPSocketThread::ConnectHost(std::uint32_t ipNetworkOrder, std::uint16_t port, void* app)
{
    Record* record = newKSUserParam(app);
    if (!record) return 0;
    // Held until the id is stored, so that the connection's own events find the record whole.
    std::lock_guard<std::mutex> hold(m_ks->lock);
    const unsigned id = CServerSock::ConnectHost(ipNetworkOrder, port, record);
    if (id == 0) {
        // The base returned no id, so nothing else holds the record and it is freed here.
        deleteKSUserParam(record);
        return 0;
    }
    record->id = id;
    m_ks->records[id % kSlotCount] = record;
    return id;
}

namespace {

template <class Connect, class Send>
unsigned ConnectThenSend(CKSMPSocketThread& self, Connect&& connect, Send&& send, bool hasData, int closeAfterSend)
{
    const unsigned id = connect();
    // With no data the id is returned after connecting alone; for example data set but length 0
    // sends nothing.
    if (id == 0 || !hasData) return id;
    // A failed send returns 0 even though the connection was made.
    if (!send(id)) return 0;
    // The close is a close frame; the connection ends when the peer closes it.
    if (closeAfterSend) self.DisconnectHost(id);
    return id;
}

}  // namespace

unsigned CKSMPSocketThread::ConnectAndSendSocket(const char* dottedIp, std::uint16_t port, const char* data,
                                                 int length, int closeAfterSend, void* app)
{
    return ConnectThenSend(
        *this, [&] { return ConnectHost(dottedIp, port, app); },
        [&](unsigned id) { return SendSocket(id, data, length); }, data && length > 0, closeAfterSend);
}

unsigned CKSMPSocketThread::ConnectAndSendSocket(std::uint32_t ipNetworkOrder, std::uint16_t port, const char* data,
                                                 int length, int closeAfterSend, void* app)
{
    return ConnectThenSend(
        *this, [&] { return ConnectHost(ipNetworkOrder, port, app); },
        [&](unsigned id) { return SendSocket(id, data, length); }, data && length > 0, closeAfterSend);
}

unsigned CKSMPSocketThread::ConnectAndSendSocket(const char* dottedIp, std::uint16_t port, CKSMPParser* message,
                                                 int closeAfterSend, void* app)
{
    return ConnectThenSend(
        *this, [&] { return ConnectHost(dottedIp, port, app); },
        [&](unsigned id) { return SendSocket(id, message); }, message != nullptr, closeAfterSend);
}

unsigned CKSMPSocketThread::ConnectAndSendSocket(std::uint32_t ipNetworkOrder, std::uint16_t port,
                                                 CKSMPParser* message, int closeAfterSend, void* app)
{
    return ConnectThenSend(
        *this, [&] { return ConnectHost(ipNetworkOrder, port, app); },
        [&](unsigned id) { return SendSocket(id, message); }, message != nullptr, closeAfterSend);
}

// Sending.

void CKSMPSocketThread::Touch(unsigned id)
{
    // The tick is read before locking, keeping the shared lock short.
    const std::uint64_t now = CurrentTick();
    std::lock_guard<std::mutex> hold(m_ks->lock);
    if (Record* record = m_ks->Find(id)) record->lastActivity = now;
}

void CKSMPSocketThread::RecordError(unsigned id, int stage, int error)
{
    void* user;
    {
        std::lock_guard<std::mutex> hold(m_ks->lock);
        // The lock is released before OnErrorSocket, which takes it again and re-checks that the
        // record is still the live one.
        user = m_ks->Find(id);
    }
    if (user) OnErrorSocket(id, stage, error, user);
}

int CKSMPSocketThread::SendFrame(unsigned id, std::uint8_t kind, std::uint8_t subKind, const char* data, int length)
{
    // A null data with length 0 is allowed: control frames are header-only.
    if (length < 0 || (length > 0 && !data)) return 0;
    if (Record* own = DeliveringRecord(id))
        own->lastActivity.store(CurrentTick(), std::memory_order_relaxed);
    else
        Touch(id);
    // Header and payload leave in one send: a check-alive or an answer sent meanwhile by another
    // thread can never land between them. A frame of a typical message is built on the stack,
    // so that a send allocates nothing.
    constexpr std::size_t kStackFrame = 4096;
    char stackFrame[kStackFrame];
    std::string heapFrame;
    const char* frame = stackFrame;
    // Example: a 5000-byte payload cannot fit the 4096-byte stack buffer, so it is built in
    // heapFrame; if AppendFrame fails, 0 is returned without closing.
    std::size_t frameSize = ksmp::kFrameHeaderSize + static_cast<std::size_t>(length);
    if (frameSize <= kStackFrame) {
        ksmp::WriteFrame(stackFrame, kind, subKind, data, static_cast<std::size_t>(length));
    } else {
        if (!ksmp::AppendFrame(heapFrame, kind, subKind, data, static_cast<std::size_t>(length))) return 0;
        frame = heapFrame.data();
        frameSize = heapFrame.size();
    }
    const bool control = t_sendingControl;
    // OnAllDataSent reads the flag on this thread, so it is set around SendBytes and the outer
    // value restored after.
    t_sendingControl = kind != ksmp::kKindData;
    const int sent = SendBytes(id, frame, static_cast<int>(frameSize), false);
    t_sendingControl = control;
    if (sent > 0) return 1;
    // Only a negative count records a send error and closes at once through the base; a count of 0
    // returns 0 with the connection left open.
    if (sent < 0) {
        RecordError(id, kStageSend, ksmp::kErrTimedOut);
        CServerSock::DisconnectHost(id, 1);
    }
    return 0;
}

int CKSMPSocketThread::SendSocket(unsigned id, const char* data, int length, int /*wait*/)
{
    return SendFrame(id, ksmp::kKindData, ksmp::kSubKindMessage, data, length);
}

int CKSMPSocketThread::SendSocket(unsigned id, CKSMPParser* message, int /*wait*/)
{
    if (!message) return 0;
    int length = 0;
    // The text buffer is owned here and released with delete[] after the send.
    std::unique_ptr<char[]> text(message->newGetPacketData(length));
    if (!text) return 0;
    return SendSocket(id, text.get(), length);
}

int CKSMPSocketThread::SendStream(unsigned id, const char* data, int length, int /*wait*/)
{
    return SendFrame(id, ksmp::kKindData, ksmp::kSubKindStream, data, length);
}

int CKSMPSocketThread::SendCheckAlive(unsigned id)
{
    const std::uint64_t now = CurrentTick();
    {
        std::lock_guard<std::mutex> hold(m_ks->lock);
        Record* record = m_ks->Find(id);
        if (!record) return 0;
        // probeSent and awaitingAnswer are set before the frame leaves, so an answer arriving at
        // once finds awaitingAnswer set and clears it instead of being lost.
        record->probeSent = now;
        record->awaitingAnswer = true;
    }
    return SendFrame(id, ksmp::kKindCheckAlive, 0, nullptr, 0);
}

int CKSMPSocketThread::SendCheckAliveAck(unsigned id) { return SendFrame(id, ksmp::kKindCheckAliveAnswer, 0, nullptr, 0); }

int CKSMPSocketThread::SendClose(unsigned id) { return SendFrame(id, ksmp::kKindClose, 0, nullptr, 0); }

// The flag is ignored: this always sends a close frame.
void CKSMPSocketThread::DisconnectHost(unsigned id, int /*graceful*/) { SendClose(id); }

void* CKSMPSocketThread::GetUserData(unsigned id)
{
    std::lock_guard<std::mutex> hold(m_ks->lock);
    Record* record = m_ks->Find(id);
    return record ? record->app : nullptr;
}

int CKSMPSocketThread::ListenStart(std::uint16_t port, int extraAcceptThreads)
{
    return CServerSock::ListenStart(port, extraAcceptThreads);
}

// The flag passed in is dropped and 1 always passed.
int CKSMPSocketThread::ListenStop(int /*unusedFlag*/) { return CServerSock::ListenStop(1); }
int CKSMPSocketThread::IsListenActive() { return CServerSock::IsListenActive(); }
void CKSMPSocketThread::DestroySocket()
{
    CServerSock::DestroySocket();
    // A pass that began before the connections closed may still be sending; later ones find no
    // record and call nothing.
    std::lock_guard<std::mutex> pass(m_ks->passLock);
}

int CKSMPSocketThread::GetCloseTypeString(int closeType, std::string& out)
{
    // Always 1; the text comes from the close table.
    out = ksmp::CloseTypeString(closeType);
    return 1;
}

int CKSMPSocketThread::GetCloseErrorString(int closeError, std::string& out)
{
    // The close error text is looked up for the protocol socket reporter.
    out = ksmp::CloseErrorString(closeError, ksmp::CloseReporter::kProtocolSocket);
    return 1;
}
