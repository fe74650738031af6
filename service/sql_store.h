// The store over SQL sessions (SQLite or PostgreSQL through ODBC). Each operation runs in one
// transaction on one pooled session, so concurrent requests never see or leave half a change;
// an operation of one statement is that transaction by itself.
#pragma once

#include <functional>

#include "service/sql_session.h"
#include "service/store.h"

namespace svc {

// Limits of one member's data: a request that would pass them is refused (kLimitReached).
constexpr int kMaxGroupsPerMember = 500;
constexpr int kMaxLoginsPerMember = 5000;

class SqlStore : public Store {
public:
    explicit SqlStore(SqlSessionPool& pool) : m_pool(pool) {}

    bool Prepare() override;
    int AddMember(const Member& member) override;
    int CheckPassword(const std::string& uid, const std::string& password) override;
    int CheckExpiry(const std::string& uid, std::int64_t now) override;
    int ListMembers(std::vector<MemberRow>& out) override;
    int LoadLogins(const std::string& uid, std::vector<GroupRow>& groups, std::vector<EntryRow>& entries) override;
    int ApplyChanges(const std::string& uid, const std::vector<Change>& changes) override;
    int AddRelease(const Release& release) override;
    int ListReleases(std::vector<Release>& out) override;
    int PutSession(const SessionRow& session) override;
    int DropSession(const std::string& uid, const std::string& instance, unsigned connection) override;
    int DropSessions(const std::string& instance) override;
    int ListSessions(std::vector<SessionRow>& out) override;

    // Runs body in a transaction: committed when it returns kOk, rolled back otherwise. A broken
    // connection is reconnected once before the transaction starts. Public for the tests, which
    // check that a failing statement leaves nothing behind.
    int InTransaction(const std::function<int(SqlSession&)>& body);

private:
    // Runs one statement on its own, without BEGIN and COMMIT around it: the database makes a
    // single statement atomic by itself, and a sign-in's reads and session writes are one
    // statement each. kOk, or kStoreFailed when it fails. A broken connection is reconnected and
    // the statement run once more, so only statements that leave the same rows when run twice
    // (reads, the session writes) may go this way.
    int Alone(const std::function<bool(SqlSession&)>& statement);

    SqlSessionPool& m_pool;
};

// The tables, one statement each, in the order they are created.
const std::vector<std::string>& SchemaStatements();

// One change inside an open transaction (sql_store_changes.cpp).
int ApplyChange(SqlSession& s, const std::string& uidLiteral, const Change& change);

}  // namespace svc
