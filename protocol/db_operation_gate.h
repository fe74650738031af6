// The exclusion of connect and disconnect on one database connection: each runs alone, and a
// caller that finds one running waits a while for it before giving up.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>

class DBOperationGate {
public:
    enum Operation { Connect = 0, Disconnect = 1 };

    // Waits up to `wait` for a running connect to end, then up to `wait` for a running
    // disconnect, and marks `op` as running. Checking and marking happen under one lock, so
    // two callers never pass together. False on a time-out (nothing marked).
    bool Enter(Operation op, std::chrono::milliseconds wait)
    {
        std::unique_lock lock(m_lock);
        if (!m_changed.wait_for(lock, wait, [this] { return !m_running[Connect]; })) return false;
        if (!m_changed.wait_for(lock, wait, [this] { return !m_running[Disconnect]; })) return false;
        // The first wait may have been passed before a connect started during the second.
        if (m_running[Connect] || m_running[Disconnect]) return false;
        m_running[op] = true;
        return true;
    }

    // Waits without limit; for the destructor, which must not leave handles behind.
    void EnterAlways(Operation op)
    {
        std::unique_lock lock(m_lock);
        m_changed.wait(lock, [this] { return !m_running[Connect] && !m_running[Disconnect]; });
        m_running[op] = true;
    }

    void Leave(Operation op)
    {
        {
            std::lock_guard lock(m_lock);
            m_running[op] = false;
        }
        m_changed.notify_all();
    }

private:
    std::mutex m_lock;
    std::condition_variable m_changed;
    bool m_running[2] = {false, false};
};
