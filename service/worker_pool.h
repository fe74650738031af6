// The threads that run the servers' request handlers. A connection thread hands each request
// over and waits until it is served: the connection thread stays small (a shallow stack that
// allocates nothing per request) for as long as it holds its connection, and the handlers run
// on threads that stay warm from one request to the next instead of on a new thread each.
#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <exception>
#include <list>
#include <mutex>
#include <thread>
#include <type_traits>
#include <vector>

namespace svc {

class WorkerPool {
public:
    // A worker that has had nothing to do for idleLimit ends.
    explicit WorkerPool(std::chrono::milliseconds idleLimit = std::chrono::seconds(30));
    // Waits for every worker to end. No Run may still be waiting.
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    // Runs task() on a worker and returns when it has returned, with what it threw. A worker is
    // started when none is free: a task never waits for another task.
    template <class Task>
    void Run(Task&& task)
    {
        Job job;
        job.call = [](void* t) { (*static_cast<std::remove_reference_t<Task>*>(t))(); };
        job.task = const_cast<void*>(static_cast<const void*>(&task));
        Submit(job);
    }

    // Workers now running, busy or idle.
    int Workers() const;

private:
    struct Job {
        void (*call)(void*) = nullptr;
        void* task = nullptr;
        bool done = false;
        std::exception_ptr error;
        std::condition_variable finished;
    };
    void Submit(Job& job);
    void Work(std::list<std::thread>::iterator self);
    // Joins the workers that ended on their own; called without the lock.
    void JoinEnded();

    const std::chrono::milliseconds m_idleLimit;
    mutable std::mutex m_lock;
    std::condition_variable m_work;
    std::deque<Job*> m_queue;
    std::list<std::thread> m_workers;
    std::vector<std::thread> m_ended;  // workers that ended on their own, not yet joined
    int m_idle = 0;
    bool m_stop = false;
};

}  // namespace svc
