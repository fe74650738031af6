// The ownership of a database connection: a lock taken with a time limit, on a mutex and a
// condition variable. (std::timed_mutex waits in pthread_mutex_clocklock, which the thread
// sanitizer of our compiler does not follow, so every release looked unpaired to it.)
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>

class DBTimedLock {
public:
    bool TryLockFor(std::chrono::milliseconds wait)
    {
        std::unique_lock lock(m_lock);
        if (!m_released.wait_for(lock, wait, [this] { return !m_held; })) return false;
        m_held = true;
        return true;
    }

    void Lock()
    {
        std::unique_lock lock(m_lock);
        m_released.wait(lock, [this] { return !m_held; });
        m_held = true;
    }

    // Releasing a lock nobody holds changes nothing.
    void Unlock()
    {
        {
            std::lock_guard lock(m_lock);
            m_held = false;
        }
        m_released.notify_one();
    }

private:
    std::mutex m_lock;
    std::condition_variable m_released;
    bool m_held = false;
};
