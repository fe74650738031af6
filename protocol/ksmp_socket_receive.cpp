// The receiving side of the protocol socket: frames cut from the connection's buffer, RecvSocket,
// and the check-alive supervision.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <vector>

#include "protocol/ksmp_frame_reader.h"
#include "protocol/ksmp_parser.h"
#include "protocol/ksmp_socket_thread.h"
#include "protocol/ksmp_socket_thread_impl.h"
#include "protocol/net_socket.h"

namespace {

// The connection whose received data this thread is delivering. A handler mostly answers on the
// connection it was called for: its sends and their reports then find the record without the
// lock that every connection shares.
struct Delivering {
    const CKSMPSocketThread* owner = nullptr;
    void* record = nullptr;
};
thread_local Delivering t_delivering;

class DeliveringScope {
public:
    DeliveringScope(const CKSMPSocketThread* owner, void* record) : m_saved(t_delivering)
    {
        t_delivering = {owner, record};
    }
    ~DeliveringScope() { t_delivering = m_saved; }
    DeliveringScope(const DeliveringScope&) = delete;
    DeliveringScope& operator=(const DeliveringScope&) = delete;

private:
    Delivering m_saved;
};

}  // namespace

CKSMPSocketThread::Record* CKSMPSocketThread::DeliveringRecord(unsigned id) const
{
    if (id == 0 || t_delivering.owner != this) return nullptr;
    auto* record = static_cast<Record*>(t_delivering.record);
    return record->id.load(std::memory_order_relaxed) == id ? record : nullptr;
}

int CKSMPSocketThread::OnDataReceived(unsigned id, char* buf, int count, void* user)
{
    if (!user) return count;
    // The connection thread owns its record until its close report; until the record is filed
    // under its id, the locked paths below decide as they always did.
    const DeliveringScope delivering(this, user);
    if (Record* record = DeliveringRecord(id))
        record->lastActivity.store(CurrentTick(), std::memory_order_relaxed);
    else
        Touch(id);
    using Step = ksmp::FrameReader::Step;
    std::size_t pos = 0;
    for (;;) {
        std::size_t used = 0;
        const ksmp::FrameReader::Frame frame = m_ks->frames.Cut(buf + pos, static_cast<std::size_t>(count) - pos, used);
        pos += used;
        switch (frame.step) {
        case Step::NeedMore: return static_cast<int>(pos);
        case Step::Message:
        case Step::Stream: Deliver(id, frame.payload, static_cast<int>(frame.length)); break;
        case Step::CheckAlive: SendCheckAliveAck(id); break;
        case Step::CheckAliveAnswer: {
            std::lock_guard<std::mutex> hold(m_ks->lock);
            if (Record* record = m_ks->Find(id)) {
                record->awaitingAnswer = false;
                record->missedAnswers = 0;
            }
            break;
        }
        // A close request ends the connection as a reset would: this socket reports it so.
        case Step::CloseRequest:
            RecordError(id, kStageReceive, ksmp::kErrConnReset);
            CServerSock::DisconnectHost(id, 0);
            return count;
        // A length no buffer of this class can hold is as broken as a wrong magic: waiting for
        // it would only fill the buffer.
        case Step::BadMagic:
        case Step::BadKind:
        case Step::TooLong:
            RecordError(id, kStageReceive, ksmp::kLocalBadFrame);
            CServerSock::DisconnectHost(id, 0);
            return count;
        }
    }
}

void CKSMPSocketThread::Deliver(unsigned id, char* payload, int length)
{
    // No RecvSocket waiting (one is only ever filed under the lock): straight to the handler.
    if (Record* own = DeliveringRecord(id); own && !own->waiter.load(std::memory_order_acquire)) {
        OnKSDataReceived(id, payload, length, own->app);
        return;
    }
    void* app = nullptr;
    {
        std::lock_guard<std::mutex> hold(m_ks->lock);
        Record* record = m_ks->Find(id);
        if (!record) return;
        if (record->waiter && length > 0) {
            // A RecvSocket call takes this one; the message's NUL is not part of its text.
            const int text = payload[length - 1] == '\0' ? length - 1 : length;
            RecvWaiter* waiter = record->waiter;
            waiter->message->SetPacketData(payload, static_cast<std::size_t>(text));
            waiter->result = 1;
            waiter->done = true;
            record->waiter = nullptr;
            m_ks->received.notify_all();
            return;
        }
        app = record->app;
    }
    OnKSDataReceived(id, payload, length, app);
}

// The connection thread stays the only reader of the socket and its buffer: RecvSocket leaves a
// waiter on the connection's record, and the connection thread hands it the next message
// instead of reporting it.
int CKSMPSocketThread::RecvSocket(unsigned id, CKSMPParser* message, int timeLimitMs)
{
    if (!message || WaitConnected(id, 10000) != 1) return -1;
    RecvWaiter waiter;
    waiter.message = message;
    std::unique_lock<std::mutex> hold(m_ks->lock);
    Record* record = m_ks->Find(id);
    if (!record || record->waiter) return -1;
    // Every whole frame is taken as it arrives: with no time to wait there is nothing to take.
    if (timeLimitMs <= 0) return 0;
    record->waiter = &waiter;
    m_ks->received.wait_for(hold, std::chrono::milliseconds(timeLimitMs),
                            [&] { return waiter.done; });
    if (waiter.done) return waiter.result;
    record = m_ks->Find(id);
    if (record && record->waiter == &waiter) record->waiter = nullptr;
    return 0;
}

void CKSMPSocketThread::SetSupervisionTimings(const SupervisionTimings& timings)
{
    std::lock_guard<std::mutex> hold(m_ks->timerLock);
    m_ks->timings = timings;
    m_ks->timerWake.notify_all();
}

void CKSMPSocketThread::_TimerProc(void* self) { static_cast<CKSMPSocketThread*>(self)->TimerProc(); }

void CKSMPSocketThread::TimerProc()
{
    std::unique_lock<std::mutex> hold(m_ks->timerLock);
    using Clock = std::chrono::steady_clock;
    auto next = Clock::now() + std::chrono::milliseconds(m_ks->timings.passIntervalMs);
    while (!m_ks->stop) {
        // A new interval takes effect at once.
        const auto interval = std::chrono::milliseconds(m_ks->timings.passIntervalMs);
        if (next > Clock::now() + interval) next = Clock::now() + interval;
        if (m_ks->timerWake.wait_until(hold, next) != std::cv_status::timeout) continue;
        hold.unlock();
        SupervisionPass();
        hold.lock();
        next = Clock::now() + std::chrono::milliseconds(m_ks->timings.passIntervalMs);
    }
}

void CKSMPSocketThread::SupervisionPass()
{
    SupervisionTimings timings;
    {
        std::lock_guard<std::mutex> hold(m_ks->timerLock);
        timings = m_ks->timings;
    }
    std::lock_guard<std::mutex> pass(m_ks->passLock);
    std::vector<unsigned> probes, closes, cutOffs;
    {
        std::lock_guard<std::mutex> hold(m_ks->lock);
        // Without connections the pass makes no call into the object, which may be under
        // construction or destruction on another thread.
        bool any = false;
        for (int i = 1; i < kSlotCount && !any; ++i) any = m_ks->records[i] != nullptr;
        if (!any) return;
        const auto now = static_cast<std::int64_t>(CurrentTick());
        for (int i = kSlotCount - 1; i > 0; --i) {
            Record* record = m_ks->records[i];
            if (!record) continue;
            if (record->closeAsked) {
                // A peer that reads but never answers would otherwise keep its connection for
                // ever; the check-alive error stays recorded for the report.
                if (now - static_cast<std::int64_t>(record->closeAskedAt) > timings.answerWaitMs)
                    cutOffs.push_back(record->id);
            } else if (record->awaitingAnswer &&
                       now - static_cast<std::int64_t>(record->probeSent) > timings.answerWaitMs) {
                record->awaitingAnswer = false;
                if (++record->missedAnswers > timings.missedAnswersLimit) {
                    record->noError = false;
                    record->errorStage = kStageCheckAlive;
                    record->errorCode = ksmp::kErrTimedOut;
                    record->closeAsked = true;
                    record->closeAskedAt = static_cast<std::uint64_t>(now);
                    closes.push_back(record->id);
                }
            } else if (now - static_cast<std::int64_t>(record->lastActivity) > timings.idleBeforeProbeMs) {
                record->lastActivity = static_cast<std::uint64_t>(now);
                probes.push_back(record->id);
            }
        }
    }
    // Sends may wait on a slow peer: never under the record lock.
    for (unsigned id : cutOffs) CServerSock::DisconnectHost(id, 0);
    for (unsigned id : closes) DisconnectHost(id);
    for (unsigned id : probes) SendCheckAlive(id);
}
