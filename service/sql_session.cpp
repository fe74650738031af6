// The pool of SQL sessions.
#include "service/sql_session.h"

namespace svc {

// The pool owns every session, and all of them start free.
SqlSessionPool::SqlSessionPool(std::vector<std::unique_ptr<SqlSession>> sessions) : m_all(std::move(sessions))
{
    for (auto& s : m_all) m_free.push_back(s.get());
}

SqlSessionPool::Lease SqlSessionPool::Acquire()
{
    std::unique_lock lock(m_lock);
    // Waits with no time limit until a Lease gives a session back.
    m_freed.wait(lock, [this] { return !m_free.empty(); });
    SqlSession* session = m_free.back();
    m_free.pop_back();
    return Lease(*this, session);
}

void SqlSessionPool::Release(SqlSession* session)
{
    {
        std::lock_guard lock(m_lock);
        m_free.push_back(session);
    }
    // Notifies after dropping the lock, so the woken thread can take it at once.
    m_freed.notify_one();
}

}  // namespace svc
