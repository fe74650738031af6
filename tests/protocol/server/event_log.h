// A thread-safe log of socket events for tests: events arrive on connection threads, the test
// waits until the log shows what it expects.
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace servertest {

struct Event {
    Event(std::string what_, unsigned id_ = 0, int a_ = 0, int b_ = 0, void* user_ = nullptr, std::string data_ = {})
        : what(std::move(what_)), id(id_), a(a_), b(b_), user(user_), data(std::move(data_))
    {
    }
    std::string what;  // "accepted", "opened", "data", "sent", "error", "closed", ...
    unsigned id;
    int a;  // stage, or close type
    int b;  // error, or close error
    void* user;
    std::string data;
};

// For conditions the log does not show: looks again every 10 ms until limitMs passed.
inline bool Eventually(const std::function<bool()>& pred, int limitMs = 10000)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
    while (!pred()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

class EventLog {
public:
    void Add(Event event)
    {
        std::lock_guard<std::recursive_mutex> hold(m_lock);
        m_events.push_back(std::move(event));
        m_changed.notify_all();
    }

    // True once pred holds for the log; false after the time limit.
    bool WaitUntil(const std::function<bool(const std::vector<Event>&)>& pred, int limitMs = 10000)
    {
        std::unique_lock<std::recursive_mutex> hold(m_lock);
        return m_changed.wait_for(hold, std::chrono::milliseconds(limitMs), [&] { return pred(m_events); });
    }

    bool WaitFor(const std::string& what, unsigned id, int limitMs = 10000)
    {
        return WaitUntil([&](const std::vector<Event>& events) { return Count(events, what, id) > 0; }, limitMs);
    }

    // Events of one id (0: of every id), in order.
    std::vector<Event> Of(unsigned id) const
    {
        std::lock_guard<std::recursive_mutex> hold(m_lock);
        std::vector<Event> out;
        for (const Event& e : m_events)
            if (id == 0 || e.id == id) out.push_back(e);
        return out;
    }

    std::vector<std::string> Kinds(unsigned id) const
    {
        std::vector<std::string> out;
        for (const Event& e : Of(id)) out.push_back(e.what);
        return out;
    }

    static int Count(const std::vector<Event>& events, const std::string& what, unsigned id = 0)
    {
        int n = 0;
        for (const Event& e : events)
            if (e.what == what && (id == 0 || e.id == id)) ++n;
        return n;
    }

    int Count(const std::string& what, unsigned id = 0) const
    {
        std::lock_guard<std::recursive_mutex> hold(m_lock);
        return Count(m_events, what, id);
    }

    std::string Data(unsigned id) const
    {
        std::string out;
        for (const Event& e : Of(id))
            if (e.what == "data") out += e.data;
        return out;
    }

private:
    // Recursive: a wait's condition may read the log through the other members.
    mutable std::recursive_mutex m_lock;
    std::condition_variable_any m_changed;
    std::vector<Event> m_events;
};

}  // namespace servertest
