// The pool of handler threads.
#include "service/worker_pool.h"

namespace svc {

WorkerPool::WorkerPool(std::chrono::milliseconds idleLimit) : m_idleLimit(idleLimit) {}

WorkerPool::~WorkerPool()
{
    {
        std::lock_guard hold(m_lock);
        m_stop = true;
        m_work.notify_all();
    }
    // Once they see the stop, workers end without touching the list.
    for (std::thread& worker : m_workers) worker.join();
    JoinEnded();
}

int WorkerPool::Workers() const
{
    std::lock_guard hold(m_lock);
    return static_cast<int>(m_workers.size());
}

void WorkerPool::Submit(Job& job)
{
    JoinEnded();
    std::unique_lock hold(m_lock);
    m_queue.push_back(&job);
    if (static_cast<int>(m_queue.size()) <= m_idle) {
        m_work.notify_one();
    } else {
        // Under the lock until the handle is stored: the worker takes the lock before it looks
        // at its own handle.
        auto self = m_workers.emplace(m_workers.end());
        *self = std::thread(&WorkerPool::Work, this, self);
    }
    job.finished.wait(hold, [&] { return job.done; });
    hold.unlock();
    if (job.error) std::rethrow_exception(job.error);
}

void WorkerPool::Work(std::list<std::thread>::iterator self)
{
    std::unique_lock hold(m_lock);
    for (;;) {
        if (m_queue.empty()) {
            if (m_stop) return;
            ++m_idle;
            const bool woken = m_work.wait_for(hold, m_idleLimit, [&] { return m_stop || !m_queue.empty(); });
            --m_idle;
            if (!woken) {
                // Idle too long: the handle goes where the next Submit or the destructor joins it.
                m_ended.push_back(std::move(*self));
                m_workers.erase(self);
                return;
            }
            continue;
        }
        Job* job = m_queue.front();
        m_queue.pop_front();
        hold.unlock();
        std::exception_ptr error;
        try {
            job->call(job->task);
        } catch (...) {
            error = std::current_exception();
        }
        hold.lock();
        job->error = error;
        job->done = true;
        // Under the lock: the waiting thread cannot return and destroy the job before this ends.
        job->finished.notify_one();
    }
}

void WorkerPool::JoinEnded()
{
    std::vector<std::thread> ended;
    {
        std::lock_guard hold(m_lock);
        if (m_ended.empty()) return;
        ended.swap(m_ended);
    }
    for (std::thread& worker : ended) worker.join();
}

}  // namespace svc
