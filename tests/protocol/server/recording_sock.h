// A socket base that writes every event into an EventLog, with switches for how it consumes
// received bytes.
#pragma once

#include <atomic>
#include <cstdint>

#include "protocol/server_sock.h"
#include "tests/protocol/server/event_log.h"

namespace servertest {

class RecordingSock : public CServerSock {
public:
    // WholeBlocks: nothing until a whole block of blockSize bytes is held, then that block.
    enum class Consume { All, None, WholeFours, WholeBlocks };

    explicit RecordingSock(EventLog& log) : m_log(log) {}
    ~RecordingSock() override { DestroySocket(); }

    using Timings = CServerSock::Timings;
    using CServerSock::GetTimings;
    using CServerSock::SetTimings;
    using CServerSock::WaitConnected;
    using CServerSock::ConnectionCount;

    // The user pointer the listener hands out for an accepted id.
    static void* UserFor(unsigned id) { return reinterpret_cast<void*>(static_cast<std::uintptr_t>(0x100000 + id)); }

    std::atomic<Consume> consume{Consume::All};
    std::atomic<int> blockSize{1};

    void OnListenStarted() override { m_log.Add({"listen-started"}); }
    void OnListenSockError(int stage, int error) override { m_log.Add({"listen-error", 0, stage, error}); }
    void OnListenEnded() override { m_log.Add({"listen-ended"}); }
    void* OnListenAccepted(unsigned id) override
    {
        m_log.Add({"accepted", id, 0, 0, UserFor(id)});
        return UserFor(id);
    }
    void OnSocketOpened(unsigned id, void* user) override { m_log.Add({"opened", id, 0, 0, user}); }
    int OnDataReceived(unsigned id, char* buf, int count, void* user) override
    {
        int used = count;
        if (consume == Consume::None) used = 0;
        if (consume == Consume::WholeFours) used = count - count % 4;
        if (consume == Consume::WholeBlocks) used = count >= blockSize ? blockSize.load() : 0;
        m_log.Add({used == 0 ? "held" : "data", id, count, 0, user, std::string(buf, static_cast<std::size_t>(used))});
        return used;
    }
    void OnAllDataSent(unsigned id, void* user) override { m_log.Add({"sent", id, 0, 0, user}); }
    void OnErrorSocket(unsigned id, int stage, int error, void* user) override
    {
        m_log.Add({"error", id, stage, error, user});
    }
    void OnSocketClosed(unsigned id, void* user) override { m_log.Add({"closed", id, 0, 0, user}); }

private:
    EventLog& m_log;
};

}  // namespace servertest
