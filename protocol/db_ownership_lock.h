// The ownership of a database connection, with the behaviour of the system's mutex: taken with a
// time limit, recursive for the thread that owns it, and released only by that thread. Built on a
// mutex and a condition variable: std::timed_mutex waits in pthread_mutex_clocklock, which the
// thread sanitizer of our compiler does not follow, so every release looked unpaired to it.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

class DBOwnershipLock {
public:
    // The owning thread takes it again at once (each take needs its own release); another thread
    // waits up to `wait` for it to be free. False on a time-out.
    bool TryLockFor(std::chrono::milliseconds wait)
    {
        const std::thread::id self = std::this_thread::get_id();
        std::unique_lock lock(m_lock);
        if (m_depth > 0 && m_owner == self) {
            ++m_depth;
            return true;
        }
        if (!m_released.wait_for(lock, wait, [this] { return m_depth == 0; })) return false;
        m_owner = self;
        m_depth = 1;
        return true;
    }

    void Lock()
    {
        const std::thread::id self = std::this_thread::get_id();
        std::unique_lock lock(m_lock);
        if (m_depth > 0 && m_owner == self) {
            ++m_depth;
            return;
        }
        m_released.wait(lock, [this] { return m_depth == 0; });
        m_owner = self;
        m_depth = 1;
    }

    // Undoes one take of the calling thread. A thread that does not own the lock changes nothing
    // (false): another thread's statement must not lose the connection under it.
    bool Unlock()
    {
        const std::thread::id self = std::this_thread::get_id();
        {
            std::lock_guard lock(m_lock);
            if (m_depth == 0 || m_owner != self) return false;
            if (--m_depth > 0) return true;
            m_owner = std::thread::id();
        }
        m_released.notify_one();
        return true;
    }

private:
    std::mutex m_lock;
    std::condition_variable m_released;
    std::thread::id m_owner;
    unsigned long m_depth = 0;
};
