// Changes of a member's groups and logins inside an open transaction, with the rules the client's
// own store keeps: unique group names, a URL at most once per member, an undeletable default
// group, and one login per domain.
#include <cstdlib>
#include <string>

#include "service/answer_codes.h"
#include "service/sql_store.h"
#include "service/store_text.h"

namespace svc {
namespace {

// Shorthand for the store-failure code that the helpers return when a query or statement fails, as
// distinct from an answer code that refuses a change.
constexpr int kFailed = kStoreFailed;

// 1 when the query has a row, 0 when not, -1 when it failed.
int Exists(SqlSession& s, const std::string& sql)
{
    std::vector<SqlRow> rows;
    // A failed query gives -1 so that callers can tell it from an absent row. Each caller maps a
    // negative result to kFailed and any other nonzero result to its own refusal code.
    if (!s.Query(sql, rows)) return -1;
    return rows.empty() ? 0 : 1;
}

long long Count(SqlSession& s, const std::string& sql)
{
    std::vector<SqlRow> rows;
    // Returns the first column of the first row as a decimal number, or -1 when the query fails or
    // returns nothing. It is used only for COUNT(*), which is never negative, so -1 cannot be a
    // real count.
    if (!s.Query(sql, rows) || rows.empty() || rows[0].empty()) return -1;
    return std::strtoll(rows[0][0].c_str(), nullptr, 10);
}

// Every login of the domain takes the user id, password and security flag just written.
bool ShareOverDomain(SqlSession& s, const std::string& u, const EntryRow& e, const std::string& domainLiteral)
{
    // This runs after the login's own row is written, so the just-written login is among the rows
    // updated. For example, two logins of one domain both end with the new user id and password.
    // Each literal is SqlText hex or a number, so nothing needs quoting.
    return s.Exec("UPDATE kelvara_logins SET userid = " + SqlText(e.userid) + ", passwd = " + SqlText(e.passwd) +
                  ", is_security = " + std::to_string(e.isSecurity) + " WHERE uid = " + u +
                  " AND domain = " + domainLiteral);
}

// u is already an SQL literal and is pasted as is. seq is an integer and goes in as decimal.
std::string Where(const std::string& u, int seq) { return " WHERE uid = " + u + " AND seq = " + std::to_string(seq); }

int AddGroup(SqlSession& s, const std::string& u, const Change& c)
{
    // The checks run in the order name, seq, count, so a request that breaks several rules gets
    // the code of the first one.
    const int named = Exists(s, "SELECT 1 FROM kelvara_groups WHERE uid = " + u + " AND name = " + SqlText(c.name));
    if (named != 0) return named < 0 ? kFailed : code::kGroupNameExists;
    const int taken = Exists(s, "SELECT 1 FROM kelvara_groups" + Where(u, c.seq));
    if (taken != 0) return taken < 0 ? kFailed : code::kSeqInUse;
    const long long count = Count(s, "SELECT COUNT(*) FROM kelvara_groups WHERE uid = " + u);
    if (count < 0) return kFailed;
    // With 500 groups already stored, the 501st is refused. The count is taken in the same
    // transaction as the insert.
    if (count >= kMaxGroupsPerMember) return code::kLimitReached;
    return s.Exec("INSERT INTO kelvara_groups (uid, seq, name) VALUES (" + u + ", " + std::to_string(c.seq) + ", " +
                  SqlText(c.name) + ")")
               ? code::kOk
               : kFailed;
}

int ModifyGroup(SqlSession& s, const std::string& u, const Change& c)
{
    const int found = Exists(s, "SELECT 1 FROM kelvara_groups" + Where(u, c.seq));
    if (found != 1) return found < 0 ? kFailed : code::kNoSuchGroupOrEntry;
    // A group may keep its own name, because its own seq is left out of the clash check.
    const int named = Exists(s, "SELECT 1 FROM kelvara_groups WHERE uid = " + u + " AND name = " + SqlText(c.name) +
                                    " AND seq <> " + std::to_string(c.seq));
    if (named != 0) return named < 0 ? kFailed : code::kAlreadyPresent;
    return s.Exec("UPDATE kelvara_groups SET name = " + SqlText(c.name) + Where(u, c.seq)) ? code::kOk : kFailed;
}

int DeleteGroup(SqlSession& s, const std::string& u, const Change& c)
{
    // Seq 1 is the default group that every member gets, so it is refused before any query runs.
    if (c.seq == 1) return code::kAlreadyPresent;
    const int found = Exists(s, "SELECT 1 FROM kelvara_groups" + Where(u, c.seq));
    if (found != 1) return found < 0 ? kFailed : code::kNoSuchGroupOrEntry;
    // The group's logins go first and then the group, so no login is left pointing at a removed
    // group. If the second statement fails, kFailed makes the transaction roll back the first.
    const bool done =
        s.Exec("DELETE FROM kelvara_logins WHERE uid = " + u + " AND g_seq = " + std::to_string(c.seq)) &&
        s.Exec("DELETE FROM kelvara_groups" + Where(u, c.seq));
    return done ? code::kOk : kFailed;
}

int AddEntry(SqlSession& s, const std::string& u, const Change& c)
{
    const EntryRow& e = c.entry;
    // The target group must exist before the URL, seq and count checks run.
    const int group = Exists(s, "SELECT 1 FROM kelvara_groups" + Where(u, e.gSeq));
    if (group != 1) return group < 0 ? kFailed : code::kNoSuchGroupOrEntry;
    // URLs are compared in their hex form, so the match is byte for byte, case included.
    const int url = Exists(s, "SELECT 1 FROM kelvara_logins WHERE uid = " + u + " AND url = " + SqlText(e.url));
    if (url != 0) return url < 0 ? kFailed : code::kAlreadyPresent;
    const int taken = Exists(s, "SELECT 1 FROM kelvara_logins" + Where(u, c.seq));
    if (taken != 0) return taken < 0 ? kFailed : code::kSeqInUse;
    const long long count = Count(s, "SELECT COUNT(*) FROM kelvara_logins WHERE uid = " + u);
    if (count < 0) return kFailed;
    // With 5000 logins already stored, the next one is refused.
    if (count >= kMaxLoginsPerMember) return code::kLimitReached;
    const bool done =
        s.Exec("INSERT INTO kelvara_logins (uid, seq, g_seq, url, userid, passwd, descr, is_security, domain) "
               "VALUES (" + u + ", " + std::to_string(c.seq) + ", " + std::to_string(e.gSeq) + ", " + SqlText(e.url) +
               ", " + SqlText(e.userid) + ", " + SqlText(e.passwd) + ", " + SqlText(e.desc) + ", " +
               std::to_string(e.isSecurity) + ", " + SqlText(e.domain) + ")") &&
        ShareOverDomain(s, u, e, SqlText(e.domain));
    return done ? code::kOk : kFailed;
}

int ModifyEntry(SqlSession& s, const std::string& u, const Change& c)
{
    const EntryRow& e = c.entry;
    std::vector<SqlRow> rows;
    // The stored domain is read back because a modify does not use the domain in the request.
    if (!s.Query("SELECT domain FROM kelvara_logins" + Where(u, c.seq), rows)) return kFailed;
    if (rows.empty() || rows[0].empty()) return code::kNoSuchGroupOrEntry;
    // The request carries no domain: the client keeps the one an entry was made with.
    std::string domain;
    // The column holds hex text, and a value that does not decode counts as a store failure.
    if (!FromHex(rows[0][0], domain)) return kFailed;
    // The domain is re-encoded so that ShareOverDomain's WHERE matches the stored form exactly.
    const std::string domainLiteral = SqlText(domain);
    // This check runs before the target-group check, so a URL clash is reported ahead of a missing
    // group.
    const int url = Exists(s, "SELECT 1 FROM kelvara_logins WHERE uid = " + u + " AND url = " + SqlText(e.url) +
                                  " AND seq <> " + std::to_string(c.seq));
    if (url != 0) return url < 0 ? kFailed : code::kAlreadyPresent;
    const int group = Exists(s, "SELECT 1 FROM kelvara_groups" + Where(u, e.gSeq));
    if (group != 1) return group < 0 ? kFailed : code::kTargetGroupMissing;
    // The domain column is not in the SET list, so an entry keeps the domain it was created with.
    const bool done = s.Exec("UPDATE kelvara_logins SET g_seq = " + std::to_string(e.gSeq) + ", url = " +
                             SqlText(e.url) + ", userid = " + SqlText(e.userid) + ", passwd = " + SqlText(e.passwd) +
                             ", descr = " + SqlText(e.desc) + ", is_security = " + std::to_string(e.isSecurity) +
                             Where(u, c.seq)) &&
                      ShareOverDomain(s, u, e, domainLiteral);
    return done ? code::kOk : kFailed;
}

int DeleteEntry(SqlSession& s, const std::string& u, const Change& c)
{
    const int found = Exists(s, "SELECT 1 FROM kelvara_logins" + Where(u, c.seq));
    // A missing login here gets a code of its own, not the one the group and modify paths use.
    if (found != 1) return found < 0 ? kFailed : code::kNoSuchEntryToDelete;
    return s.Exec("DELETE FROM kelvara_logins" + Where(u, c.seq)) ? code::kOk : kFailed;
}

}  // namespace

int ApplyChange(SqlSession& s, const std::string& uidLiteral, const Change& change)
{
    switch (change.kind) {
    case Change::AddGroup: return AddGroup(s, uidLiteral, change);
    case Change::ModifyGroup: return ModifyGroup(s, uidLiteral, change);
    case Change::DeleteGroup: return DeleteGroup(s, uidLiteral, change);
    case Change::AddEntry: return AddEntry(s, uidLiteral, change);
    case Change::ModifyEntry: return ModifyEntry(s, uidLiteral, change);
    case Change::DeleteEntry: return DeleteEntry(s, uidLiteral, change);
    }
    // A kind outside the six listed ones falls out of the switch and is refused as a bad request.
    return code::kBadRequest;
}

}  // namespace svc
