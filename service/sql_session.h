// One connection to an SQL database as the store uses it: statements as text, results as rows
// of text. A session is used by one thread at a time; a pool hands sessions out.
#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace svc {

using SqlRow = std::vector<std::string>;

class SqlSession {
public:
    enum class Dialect { SQLite, PostgreSQL };
    virtual ~SqlSession() = default;
    virtual Dialect GetDialect() const = 0;
    // False when the statement failed.
    virtual bool Exec(const std::string& sql) = 0;
    // Every row of the result (none for an empty result); false when the statement failed.
    virtual bool Query(const std::string& sql, std::vector<SqlRow>& rows) = 0;
    // After a failure: whether the connection itself broke (the pool then reconnects it).
    virtual bool Broken() const = 0;
    virtual bool Reconnect() = 0;
};

// A fixed set of sessions; Acquire waits for a free one.
class SqlSessionPool {
public:
    explicit SqlSessionPool(std::vector<std::unique_ptr<SqlSession>> sessions);

    class Lease {
    public:
        Lease(SqlSessionPool& pool, SqlSession* session) : m_pool(pool), m_session(session) {}
        Lease(const Lease&) = delete;
        Lease& operator=(const Lease&) = delete;
        ~Lease() { m_pool.Release(m_session); }
        SqlSession& operator*() const { return *m_session; }
        SqlSession* operator->() const { return m_session; }

    private:
        SqlSessionPool& m_pool;
        SqlSession* m_session;
    };

    Lease Acquire();
    std::size_t Size() const { return m_all.size(); }

private:
    void Release(SqlSession* session);

    std::vector<std::unique_ptr<SqlSession>> m_all;
    std::mutex m_lock;
    std::condition_variable m_freed;
    std::vector<SqlSession*> m_free;
};

}  // namespace svc
