// A protocol socket that writes its OnKS events into an EventLog, with a clock the test moves.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "protocol/ksmp_socket_thread.h"
#include "tests/protocol/server/event_log.h"

namespace servertest {

// Records each OnKS callback as an EventLog entry, and once TakeClock runs, makes CurrentTick
// return whatever time the test last set.
class RecordingKS : public CKSMPSocketThread {
public:
    explicit RecordingKS(EventLog& log, bool echo = false) : m_log(log), m_echo(echo) {}
    // Called here, while the overrides and m_log still exist; virtual calls made from the base
    // destructor would no longer reach this class.
    ~RecordingKS() override { DestroySocket(); }

    using SupervisionTimings = CKSMPSocketThread::SupervisionTimings;
    using Timings = CServerSock::Timings;
    using CServerSock::GetTimings;
    using CServerSock::SetTimings;
    using CKSMPSocketThread::SetSupervisionTimings;
    using CKSMPSocketThread::SupervisionPass;

    // A distinct non-null pointer for each id (id 3 gives 0x200003), so tests can check which app
    // pointer an event carries.
    static void* AppFor(unsigned id) { return reinterpret_cast<void*>(static_cast<std::uintptr_t>(0x200000 + id)); }

    // The test's clock from now on, and no supervision but the passes the test runs.
    void TakeClock(std::uint64_t start)
    {
        m_now = start;
        // Stored after m_now, so a thread that sees m_fake true also reads at least the start
        // time.
        m_fake = true;
        SupervisionTimings timings;
        // One hour between automatic passes, so within a test supervision runs only through
        // SupervisionPass.
        timings.passIntervalMs = 1000 * 3600;
        SetSupervisionTimings(timings);
    }
    void SetNow(std::uint64_t now) { m_now = now; }

    // A local close of the base: no close frame, no error recorded.
    void CloseLocally(unsigned id) { CServerSock::DisconnectHost(id, 0); }

    void OnKSListenStarted() override { m_log.Add({"listen-started"}); }
    void OnKSListenError(int error) override { m_log.Add({"listen-error", 0, 0, error}); }
    void OnKSListenEnded() override { m_log.Add({"listen-ended"}); }
    void* OnKSListenAccepted(unsigned id) override
    {
        m_log.Add({"accepted", id, 0, 0, AppFor(id)});
        return AppFor(id);
    }
    void OnKSSocketOpened(unsigned id, void* app) override { m_log.Add({"opened", id, 0, 0, app}); }
    void OnKSDataReceived(unsigned id, char* payload, int length, void* app) override
    {
        m_log.Add({"data", id, length, 0, app, std::string(payload, static_cast<std::size_t>(length))});
        // The echo is sent from inside the receive handler, on the same id.
        if (m_echo) SendSocket(id, payload, length);
    }
    void OnKSAllDataSent(unsigned id, void* app) override { m_log.Add({"sent", id, 0, 0, app}); }
    void OnKSSocketClosed(unsigned id, int closeType, int closeError, void* app) override
    {
        m_log.Add({"closed", id, closeType, closeError, app});
    }

protected:
    std::uint64_t CurrentTick() override { return m_fake ? m_now.load() : CKSMPSocketThread::CurrentTick(); }

private:
    EventLog& m_log;
    bool m_echo;
    // Atomic because the socket threads read these while the test thread sets them.
    std::atomic<bool> m_fake{false};
    std::atomic<std::uint64_t> m_now{0};
};

}  // namespace servertest
