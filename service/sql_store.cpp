// Members, releases and sessions of the SQL store, and its transactions.
#include "service/sql_store.h"

#include <cstdlib>
#include <ctime>

#include "service/answer_codes.h"
#include "service/secret_hash.h"
#include "service/store_text.h"

namespace svc {
namespace {

std::string Num(std::int64_t v) { return std::to_string(v); }

// strtoll gives 0 for empty or non-numeric text, so such a column reads as 0.
std::int64_t ToInt64(const std::string& text) { return std::strtoll(text.c_str(), nullptr, 10); }

// Stored texts are hexadecimal. A column that does not decode gives an empty string instead of
// failing the read.
std::string Text(const std::string& hex)
{
    std::string out;
    return FromHex(hex, out) ? out : std::string();
}

std::string Begin(const SqlSession& s)
{
    // SQLite takes the write lock at once, so two sessions never deadlock upgrading a read lock.
    return s.GetDialect() == SqlSession::Dialect::SQLite ? "BEGIN IMMEDIATE" : "BEGIN";
}

}  // namespace

// Each statement uses IF NOT EXISTS, so Prepare can run on every start against an existing store.
// The unique jumin index still admits many rows holding NULL, because SQLite and PostgreSQL treat
// NULLs as distinct in a unique index; AddMember stores NULL for a member without a number.
const std::vector<std::string>& SchemaStatements()
{
    // Text columns hold hexadecimal (store_text.h), so each is twice the byte limit it stands for.
    static const std::vector<std::string> statements = {
        "CREATE TABLE IF NOT EXISTS kelvara_members (uid VARCHAR(128) NOT NULL PRIMARY KEY, "
        "secret VARCHAR(200) NOT NULL, name VARCHAR(128) NOT NULL, email VARCHAR(256) NOT NULL, "
        "jumin VARCHAR(64), status INTEGER NOT NULL, expires BIGINT NOT NULL, created BIGINT NOT NULL)",
        "CREATE UNIQUE INDEX IF NOT EXISTS kelvara_members_jumin ON kelvara_members (jumin)",
        "CREATE TABLE IF NOT EXISTS kelvara_groups (uid VARCHAR(128) NOT NULL, seq INTEGER NOT NULL, "
        "name VARCHAR(510) NOT NULL, PRIMARY KEY (uid, seq), UNIQUE (uid, name))",
        "CREATE TABLE IF NOT EXISTS kelvara_logins (uid VARCHAR(128) NOT NULL, seq INTEGER NOT NULL, "
        "g_seq INTEGER NOT NULL, url VARCHAR(2048) NOT NULL, userid VARCHAR(256) NOT NULL, "
        "passwd VARCHAR(1024) NOT NULL, descr VARCHAR(512) NOT NULL, is_security INTEGER NOT NULL, "
        "domain VARCHAR(512) NOT NULL, PRIMARY KEY (uid, seq), UNIQUE (uid, url))",
        "CREATE INDEX IF NOT EXISTS kelvara_logins_domain ON kelvara_logins (uid, domain)",
        "CREATE TABLE IF NOT EXISTS kelvara_releases (ord INTEGER NOT NULL PRIMARY KEY, "
        "version VARCHAR(128) NOT NULL UNIQUE, setup_path VARCHAR(1024) NOT NULL, "
        "patch_path VARCHAR(1024) NOT NULL, published BIGINT NOT NULL)",
        "CREATE TABLE IF NOT EXISTS kelvara_sessions (uid VARCHAR(128) NOT NULL PRIMARY KEY, "
        "instance VARCHAR(128) NOT NULL, conn BIGINT NOT NULL, peer VARCHAR(128) NOT NULL, since BIGINT NOT NULL)",
    };
    return statements;
}

// Only BEGIN is retried: if it fails on a broken connection, the session reconnects once and
// begins again. Once the body has run, nothing is retried. A body result other than kOk rolls back
// and is returned as it stands, so answers such as kIdRegistered reach the caller, while a failed
// COMMIT becomes kStoreFailed. The lease returns to the pool when the function returns, after
// COMMIT or ROLLBACK.
int SqlStore::InTransaction(const std::function<int(SqlSession&)>& body)
{
    auto lease = m_pool.Acquire();
    SqlSession& s = *lease;
    if (!s.Exec(Begin(s))) {
        if (!s.Broken() || !s.Reconnect() || !s.Exec(Begin(s))) return kStoreFailed;
    }
    const int result = body(s);
    if (result == code::kOk) {
        if (s.Exec("COMMIT")) return result;
        s.Exec("ROLLBACK");
        return kStoreFailed;
    }
    s.Exec("ROLLBACK");
    return result;
}

// Runs the callable without BEGIN. After a failure on a broken connection it reconnects and runs
// the callable again, so the callable must give the same result when repeated. A failure on a
// connection that is not broken gives kStoreFailed at once.
int SqlStore::Alone(const std::function<bool(SqlSession&)>& statement)
{
    auto lease = m_pool.Acquire();
    SqlSession& s = *lease;
    if (statement(s)) return code::kOk;
    if (!s.Broken() || !s.Reconnect() || !statement(s)) return kStoreFailed;
    return code::kOk;
}

bool SqlStore::Prepare()
{
    // Prepare reports true only when every schema statement, the PostgreSQL widening and the
    // commit all succeed.
    return InTransaction([](SqlSession& s) {
               for (const std::string& sql : SchemaStatements())
                   if (!s.Exec(sql)) return kStoreFailed;
               // Stores made before group names took 255 bytes have a narrower column there
               // (SQLite keeps no widths). Widening a VARCHAR rewrites nothing.
               if (s.GetDialect() == SqlSession::Dialect::PostgreSQL &&
                   !s.Exec("ALTER TABLE kelvara_groups ALTER COLUMN name TYPE VARCHAR(510)"))
                   return kStoreFailed;
               return code::kOk;
           }) == code::kOk;
}

int SqlStore::AddMember(const Member& m)
{
    // The slow hash runs before any session is leased, so no pooled connection or SQLite write
    // lock is held while it works. An empty result means the random source failed.
    const std::string secret = HashPassword(m.password);
    if (secret.empty()) return kStoreFailed;
    // The digest is hexadecimal already.
    std::string jumin = "NULL";
    if (!m.jumin.empty()) {
        jumin = "'";
        jumin += DigestJumin(m.jumin);
        jumin += '\'';
    }
    return InTransaction([&](SqlSession& s) {
        std::vector<SqlRow> rows;
        const std::string uid = SqlText(m.uid);
        // The uid check comes first, so a request with both a taken uid and a taken number answers
        // kIdRegistered.
        if (!s.Query("SELECT 1 FROM kelvara_members WHERE uid = " + uid, rows)) return kStoreFailed;
        if (!rows.empty()) return code::kIdRegistered;
        if (!m.jumin.empty()) {
            // The comparison is between digests, so the same 13 digits meet the earlier row while
            // the digits themselves are never stored.
            if (!s.Query("SELECT 1 FROM kelvara_members WHERE jumin = " + jumin, rows)) return kStoreFailed;
            if (!rows.empty()) return code::kJuminRegistered;
        }
        // Status 0 is the only one CheckPassword accepts, and expires 0 means no expiry in
        // CheckExpiry.
        const std::string now = Num(static_cast<std::int64_t>(std::time(nullptr)));
        if (!s.Exec("INSERT INTO kelvara_members (uid, secret, name, email, jumin, status, expires, created) VALUES (" +
                    uid + ", '" + secret + "', " + SqlText(m.name) + ", " + SqlText(m.email) + ", " + jumin +
                    ", 0, 0, " + now + ")"))
            return kStoreFailed;
        // Each member added here gets group seq 1 named kDefaultGroupName in the same transaction,
        // so such a member never exists without it.
        if (!s.Exec("INSERT INTO kelvara_groups (uid, seq, name) VALUES (" + uid + ", 1, " +
                    SqlText(kDefaultGroupName) + ")"))
            return kStoreFailed;
        return code::kOk;
    });
}

// Answers come in this order: store failure, kNotMember, kWrongPassword, then kMemberNotUsable for
// any nonzero status. A blocked member's status therefore shows only with the right password.
int SqlStore::CheckPassword(const std::string& uid, const std::string& password)
{
    std::vector<SqlRow> rows;
    const std::string sql = "SELECT secret, status FROM kelvara_members WHERE uid = " + SqlText(uid);
    const int r = Alone([&](SqlSession& s) { return s.Query(sql, rows); });
    if (r != code::kOk) return r;
    if (rows.empty() || rows[0].size() < 2) return code::kNotMember;
    if (!VerifyPassword(password, rows[0][0])) return code::kWrongPassword;
    return ToInt64(rows[0][1]) != 0 ? code::kMemberNotUsable : code::kOk;
}

// An expires of 0 never expires; otherwise the account expires at that second. With expires 1000,
// now 1000 gives kExpired and now 999 gives kOk.
int SqlStore::CheckExpiry(const std::string& uid, std::int64_t now)
{
    std::vector<SqlRow> rows;
    const std::string sql = "SELECT expires FROM kelvara_members WHERE uid = " + SqlText(uid);
    const int r = Alone([&](SqlSession& s) { return s.Query(sql, rows); });
    if (r != code::kOk) return r;
    if (rows.empty() || rows[0].empty()) return code::kNotMember;
    const std::int64_t expires = ToInt64(rows[0][0]);
    return (expires != 0 && expires <= now) ? code::kExpired : code::kOk;
}

// Members are ordered by creation time, with uid breaking ties between members created in the same
// second. Texts are decoded from hex, and a row with fewer than six columns fails the whole list.
int SqlStore::ListMembers(std::vector<MemberRow>& out)
{
    std::vector<SqlRow> rows;
    const int r = InTransaction([&](SqlSession& s) {
        return s.Query("SELECT uid, name, email, status, expires, created FROM kelvara_members ORDER BY created, uid",
                       rows)
                   ? code::kOk
                   : kStoreFailed;
    });
    if (r != code::kOk) return r;
    out.clear();
    for (const SqlRow& row : rows) {
        if (row.size() < 6) return kStoreFailed;
        out.push_back({Text(row[0]), Text(row[1]), Text(row[2]), static_cast<int>(ToInt64(row[3])), ToInt64(row[4]),
                       ToInt64(row[5])});
    }
    return code::kOk;
}

// Groups and logins come from two queries in one transaction, each ordered by seq, and both
// vectors are replaced only after both queries succeed.
int SqlStore::LoadLogins(const std::string& uid, std::vector<GroupRow>& groups, std::vector<EntryRow>& entries)
{
    std::vector<SqlRow> g, e;
    const std::string u = SqlText(uid);
    const int r = InTransaction([&](SqlSession& s) {
        if (!s.Query("SELECT seq, name FROM kelvara_groups WHERE uid = " + u + " ORDER BY seq", g)) return kStoreFailed;
        if (!s.Query("SELECT seq, g_seq, url, userid, passwd, descr, is_security, domain FROM kelvara_logins "
                     "WHERE uid = " + u + " ORDER BY seq",
                     e))
            return kStoreFailed;
        return code::kOk;
    });
    if (r != code::kOk) return r;
    groups.clear();
    entries.clear();
    for (const SqlRow& row : g) {
        if (row.size() < 2) return kStoreFailed;
        groups.push_back({static_cast<int>(ToInt64(row[0])), Text(row[1])});
    }
    for (const SqlRow& row : e) {
        if (row.size() < 8) return kStoreFailed;
        entries.push_back({static_cast<int>(ToInt64(row[0])), static_cast<int>(ToInt64(row[1])), Text(row[2]),
                           Text(row[3]), Text(row[4]), Text(row[5]), static_cast<int>(ToInt64(row[6])), Text(row[7])});
    }
    return code::kOk;
}

// All changes share one transaction, so the first change that fails rolls back every earlier one,
// and its code is returned. An unknown member gives kNotMember before any change runs.
int SqlStore::ApplyChanges(const std::string& uid, const std::vector<Change>& changes)
{
    const std::string u = SqlText(uid);
    return InTransaction([&](SqlSession& s) {
        std::vector<SqlRow> rows;
        // One member's changes run one after another: an added login rewrites the others of its domain,
        // and under PostgreSQL's read-committed two adds would each miss the other's uncommitted row.
        // SQLite's immediate transaction serialises writers already.
        const char* lock = s.GetDialect() == SqlSession::Dialect::PostgreSQL ? " FOR UPDATE" : "";
        // Under PostgreSQL the member's row stays locked until commit, so a second ApplyChanges
        // for the same member waits here.
        if (!s.Query("SELECT 1 FROM kelvara_members WHERE uid = " + u + lock, rows)) return kStoreFailed;
        if (rows.empty()) return code::kNotMember;
        for (const Change& change : changes) {
            const int r = ApplyChange(s, u, change);
            if (r != code::kOk) return r;
        }
        return code::kOk;
    });
}

// A version that is already present answers kAlreadyPresent. Otherwise ord is one past the
// highest, or 1 for an empty table: with releases at ord 1 and 2, the next gets 3.
int SqlStore::AddRelease(const Release& release)
{
    return InTransaction([&](SqlSession& s) {
        std::vector<SqlRow> rows;
        if (!s.Query("SELECT 1 FROM kelvara_releases WHERE version = " + SqlText(release.version), rows))
            return kStoreFailed;
        if (!rows.empty()) return code::kAlreadyPresent;
        if (!s.Query("SELECT COALESCE(MAX(ord), 0) FROM kelvara_releases", rows) || rows.empty() || rows[0].empty())
            return kStoreFailed;
        const std::int64_t ord = ToInt64(rows[0][0]) + 1;
        return s.Exec("INSERT INTO kelvara_releases (ord, version, setup_path, patch_path, published) VALUES (" +
                      Num(ord) + ", " + SqlText(release.version) + ", " + SqlText(release.setupPath) + ", " +
                      SqlText(release.patchPath) + ", " + Num(release.published) + ")")
                   ? code::kOk
                   : kStoreFailed;
    });
}

// Ordering by ord gives the order in which releases were added.
int SqlStore::ListReleases(std::vector<Release>& out)
{
    std::vector<SqlRow> rows;
    const int r = InTransaction([&](SqlSession& s) {
        return s.Query("SELECT version, setup_path, patch_path, published FROM kelvara_releases ORDER BY ord", rows)
                   ? code::kOk
                   : kStoreFailed;
    });
    if (r != code::kOk) return r;
    out.clear();
    for (const SqlRow& row : rows) {
        if (row.size() < 4) return kStoreFailed;
        out.push_back({Text(row[0]), Text(row[1]), Text(row[2]), ToInt64(row[3])});
    }
    return code::kOk;
}

// The upsert keeps one row per member: a later session, from any instance or connection,
// overwrites the earlier one.
int SqlStore::PutSession(const SessionRow& x)
{
    // One statement that replaces the member's row, as a delete and an insert in one transaction
    // would, in one round trip.
    const std::string sql = "INSERT INTO kelvara_sessions (uid, instance, conn, peer, since) VALUES (" +
                            SqlText(x.uid) + ", " + SqlText(x.instance) + ", " + Num(x.connection) + ", " +
                            SqlText(x.peer) + ", " + Num(x.since) +
                            ") ON CONFLICT (uid) DO UPDATE SET instance = excluded.instance, conn = excluded.conn, "
                            "peer = excluded.peer, since = excluded.since";
    return Alone([&](SqlSession& s) { return s.Exec(sql); });
}

// Matching instance and connection too means that a connection closing after its member has logged
// in again elsewhere leaves the newer row in place.
int SqlStore::DropSession(const std::string& uid, const std::string& instance, unsigned connection)
{
    const std::string sql = "DELETE FROM kelvara_sessions WHERE uid = " + SqlText(uid) +
                            " AND instance = " + SqlText(instance) + " AND conn = " + Num(connection);
    return Alone([&](SqlSession& s) { return s.Exec(sql); });
}

// An empty instance deletes every row, as the service does at start; otherwise only that process's
// rows are removed.
int SqlStore::DropSessions(const std::string& instance)
{
    return InTransaction([&](SqlSession& s) {
        const std::string where = instance.empty() ? std::string() : " WHERE instance = " + SqlText(instance);
        return s.Exec("DELETE FROM kelvara_sessions" + where) ? code::kOk : kStoreFailed;
    });
}

// Sessions come oldest first, by since and then by uid.
int SqlStore::ListSessions(std::vector<SessionRow>& out)
{
    std::vector<SqlRow> rows;
    const int r = InTransaction([&](SqlSession& s) {
        return s.Query("SELECT uid, instance, conn, peer, since FROM kelvara_sessions ORDER BY since, uid", rows)
                   ? code::kOk
                   : kStoreFailed;
    });
    if (r != code::kOk) return r;
    out.clear();
    for (const SqlRow& row : rows) {
        if (row.size() < 5) return kStoreFailed;
        out.push_back({Text(row[0]), Text(row[1]), static_cast<unsigned>(ToInt64(row[2])), Text(row[3]),
                       ToInt64(row[4])});
    }
    return code::kOk;
}

}  // namespace svc
