// kelvara-admin: members, logins, published client versions and sessions of the service's store.
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include "common/data_encoding.h"
#include "service/answer_codes.h"
#include "service/demo_setup.h"
#include "service/login_password.h"
#include "service/odbc_session.h"
#include "service/publish.h"
#include "service/request_fields.h"
#include "service/service_options.h"
#include "service/sql_store.h"
#include "service/text_convert.h"

namespace {

using svc::AdminInvocation;
namespace code = svc::code;

// Exit codes: 0 done, 1 refused by the store's rules, 2 bad arguments, 3 store unavailable or
// failed.
constexpr int kDone = 0, kRefused = 1, kUsage = 2, kNoStore = 3;

// Prints the reason, then the whole usage text, to stderr.
int Usage(const std::string& text)
{
    std::fprintf(stderr, "kelvara-admin: %s\n%s", text.c_str(), svc::AdminUsage());
    return kUsage;
}

int Refused(const std::string& text)
{
    std::fprintf(stderr, "kelvara-admin: %s\n", text.c_str());
    return kRefused;
}

// Command-line text (UTF-8) as the programs' code page 949; false names the argument that fails.
bool Cp949(const std::string& utf8, std::string& out, const char* what)
{
    // On false the message is already printed, and the callers return kUsage.
    if (svc::Utf8ToCp949(utf8, out)) return true;
    std::fprintf(stderr, "kelvara-admin: %s is not UTF-8 text that code page 949 can hold\n", what);
    return false;
}

// Bytes that do not convert back to UTF-8 are printed as they are.
std::string Shown(const std::string& cp949)
{
    std::string out;
    return svc::Cp949ToUtf8(cp949, out) ? out : cp949;
}

// 0 means never set and prints "-"; any other value is printed as UTC.
std::string Time(std::int64_t seconds)
{
    if (seconds == 0) return "-";
    const std::time_t t = static_cast<std::time_t>(seconds);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", std::gmtime(&t));
    return text;
}

// kOk maps to 0 and kStoreFailed to 3. Any other code becomes a refusal that names it, as in "not
// added (code N)".
int StoreResult(int result, const std::string& what)
{
    if (result == code::kOk) return kDone;
    if (result == svc::kStoreFailed) {
        std::fprintf(stderr, "kelvara-admin: the store failed\n");
        return kNoStore;
    }
    return Refused(what + " (code " + std::to_string(result) + ")");
}

int AddUser(svc::Store& store, const AdminInvocation& a)
{
    if (a.positional.size() != 2) return Usage("add-user takes ID and PASSWORD");
    svc::Member m;
    std::string jumin = a.Option("--jumin");
    // Dashes are dropped before the check, so a dashed six-and-seven-digit form passes as 13
    // digits. An absent option leaves the value empty, which is allowed.
    jumin.erase(std::remove(jumin.begin(), jumin.end(), '-'), jumin.end());
    if (!jumin.empty() && (jumin.size() != 13 || jumin.find_first_not_of("0123456789") != std::string::npos))
        return Usage("--jumin takes 13 digits");
    // --name defaults to the ID. All three values are converted before their lengths are checked.
    if (!Cp949(a.positional[0], m.uid, "ID") || !Cp949(a.positional[1], m.password, "PASSWORD") ||
        !Cp949(a.Option("--name", a.positional[0]), m.name, "--name"))
        return kUsage;
    // Lengths are checked on the code page 949 bytes, which can be fewer than the UTF-8 bytes
    // given.
    if (m.uid.empty() || m.uid.size() > svc::limit::kUid || m.password.empty() ||
        m.password.size() > svc::limit::kAccountPassword || m.name.size() > svc::limit::kName)
        return Usage("ID and PASSWORD are 1-64 bytes, NAME at most 64");
    // The e-mail address is set to the ID.
    m.email = m.uid;
    m.jumin = jumin;
    const int r = store.AddMember(m);
    // Known duplicates get their own message; other codes go through StoreResult.
    if (r == code::kIdRegistered) return Refused("the id is registered already");
    if (r == code::kJuminRegistered) return Refused("the resident registration number is registered already");
    // Prints the argument as given in UTF-8, not the converted ID.
    if (r == code::kOk) std::printf("added %s\n", a.positional[0].c_str());
    return StoreResult(r, "not added");
}

// Prints one tab-separated line per member; a non-zero status adds "not usable".
int ListUsers(svc::Store& store)
{
    std::vector<svc::MemberRow> members;
    // Any failure except kStoreFailed is reported with an empty reason and its code.
    if (const int r = store.ListMembers(members); r != code::kOk) return StoreResult(r, "");
    for (const svc::MemberRow& m : members)
        std::printf("%s\t%s\t%s\tcreated %s%s\n", Shown(m.uid).c_str(), Shown(m.name).c_str(), Shown(m.email).c_str(),
                    Time(m.created).c_str(), m.status ? "\tnot usable" : "");
    return kDone;
}

// The next free seq of the member: the client numbers groups and logins from one counter.
int NextSeq(svc::Store& store, const std::string& uid, std::vector<svc::GroupRow>& groups)
{
    // Returns one more than the largest seq among the member's groups and logins: groups 1 and 3
    // with logins 2 and 5 give 6. Returns -1 when the logins cannot be loaded, and leaves the
    // groups for the caller.
    std::vector<svc::EntryRow> entries;
    if (store.LoadLogins(uid, groups, entries) != code::kOk) return -1;
    int last = 0;
    for (const auto& g : groups) last = std::max(last, g.seq);
    for (const auto& e : entries) last = std::max(last, e.seq);
    return last + 1;
}

int AddGroup(svc::Store& store, const AdminInvocation& a)
{
    if (a.positional.size() != 2) return Usage("add-group takes ID and NAME");
    svc::Change c;
    std::string uid;
    if (!Cp949(a.positional[0], uid, "ID") || !Cp949(a.positional[1], c.name, "NAME")) return kUsage;
    if (c.name.empty() || c.name.size() > svc::limit::kGroupName) return Usage("a group name is 1-100 bytes");
    std::vector<svc::GroupRow> groups;
    c.kind = svc::Change::AddGroup;
    c.seq = NextSeq(store, uid, groups);
    if (c.seq < 0) return StoreResult(svc::kStoreFailed, "");
    // An empty group list is taken to mean the ID names no member.
    if (groups.empty()) return Refused("no such member");
    const int r = store.ApplyChanges(uid, {c});
    // The seq printed is the one computed before ApplyChanges.
    if (r == code::kOk) std::printf("group %d %s\n", c.seq, a.positional[1].c_str());
    return StoreResult(r, "not added");
}

int AddEntry(svc::Store& store, const AdminInvocation& a)
{
    if (a.positional.size() != 2) return Usage("add-entry takes ID and URL");
    std::string uid, group, password;
    svc::Change c;
    c.kind = svc::Change::AddEntry;
    svc::EntryRow& e = c.entry;
    // The domain defaults to what kcommon::DomainName derives from the URL as given.
    if (!Cp949(a.positional[0], uid, "ID") || !Cp949(a.positional[1], e.url, "URL") ||
        !Cp949(a.Option("--group"), group, "--group") || !Cp949(a.Option("--userid"), e.userid, "--userid") ||
        !Cp949(a.Option("--password"), password, "--password") || !Cp949(a.Option("--desc"), e.desc, "--desc") ||
        !Cp949(a.Option("--domain", kcommon::DomainName(a.positional[1])), e.domain, "--domain"))
        return kUsage;
    if (e.url.empty() || e.url.size() > svc::limit::kUrl || e.userid.size() > svc::limit::kLoginUserId ||
        e.desc.size() > svc::limit::kDesc || e.domain.size() > svc::limit::kDomain)
        return Usage("a field is empty or too long");
    // The password is stored encoded by EncodeLoginPassword; an absent --password encodes an empty
    // one.
    e.passwd = svc::EncodeLoginPassword(password);
    e.isSecurity = a.Flag("--security") ? 1 : 0;
    std::vector<svc::GroupRow> groups;
    // The change and the entry carry the same seq.
    c.seq = e.seq = NextSeq(store, uid, groups);
    if (c.seq < 0) return StoreResult(svc::kStoreFailed, "");
    if (groups.empty()) return Refused("no such member");
    // Without --group the entry goes to group 1. With it, gSeq becomes the seq of the group whose
    // converted name is equal, the last one if several match. It stays 0, and is refused, when
    // none does.
    e.gSeq = group.empty() ? 1 : 0;
    for (const auto& g : groups)
        if (!group.empty() && g.name == group) e.gSeq = g.seq;
    if (e.gSeq == 0) return Refused("no such group");
    const int r = store.ApplyChanges(uid, {c});
    // kAlreadyPresent is how the store answers a URL that is already saved.
    if (r == code::kAlreadyPresent) return Refused("the URL is registered already");
    if (r == code::kOk) std::printf("login %d %s\n", c.seq, a.positional[1].c_str());
    return StoreResult(r, "not added");
}

int ListLogins(svc::Store& store, const AdminInvocation& a)
{
    if (a.positional.size() != 1) return Usage("list-logins takes ID");
    std::string uid;
    if (!Cp949(a.positional[0], uid, "ID")) return kUsage;
    std::vector<svc::GroupRow> groups;
    std::vector<svc::EntryRow> entries;
    if (const int r = store.LoadLogins(uid, groups, entries); r != code::kOk) return StoreResult(r, "");
    // Logins print under their group; a login whose gSeq matches no group is not printed.
    for (const auto& g : groups) {
        std::printf("group %d %s\n", g.seq, Shown(g.name).c_str());
        for (const auto& e : entries)
            if (e.gSeq == g.seq)
                std::printf("  login %d %s\tid %s\t%s\tdomain %s%s\n", e.seq, Shown(e.url).c_str(),
                            Shown(e.userid).c_str(), Shown(e.desc).c_str(), Shown(e.domain).c_str(),
                            e.isSecurity ? "\tsecure" : "");
    }
    return kDone;
}

int PublishVersion(svc::Store& store, const AdminInvocation& a)
{
    if (a.positional.size() != 1) return Usage("publish takes VERSION");
    svc::PublishRequest r;
    r.version = a.positional[0];
    // Only --patch values are converted to code page 949; the version, patch root, setup file and
    // patch list go as given.
    r.ftpRoot = a.PatchRoot();
    r.setupFile = a.Option("--setup");
    r.patchList = a.Option("--patch-list");
    for (const std::string& patchArg : a.Options("--patch")) {
        std::string converted;
        if (!Cp949(patchArg, converted, "--patch")) return kUsage;
        r.patchFiles.push_back(converted);
    }
    std::string message;
    const int result = svc::Publish(store, r, message);
    // Publish's message is reported on both outcomes: to stderr on refusal, to stdout on success.
    if (result != code::kOk) return Refused(message);
    std::printf("%s\n", message.c_str());
    return kDone;
}

int ListVersions(svc::Store& store)
{
    std::vector<svc::Release> releases;
    if (const int r = store.ListReleases(releases); r != code::kOk) return StoreResult(r, "");
    // A missing setup or patch path prints "-".
    for (const auto& x : releases)
        std::printf("%s\tsetup %s\tpatch %s\t%s\n", x.version.c_str(), x.setupPath.empty() ? "-" : x.setupPath.c_str(),
                    x.patchPath.empty() ? "-" : x.patchPath.c_str(), Time(x.published).c_str());
    return kDone;
}

int ShowSessions(svc::Store& store)
{
    std::vector<svc::SessionRow> sessions;
    if (const int r = store.ListSessions(sessions); r != code::kOk) return StoreResult(r, "");
    for (const auto& s : sessions)
        std::printf("%s\t%s\tconnection %u\t%s\tsince %s\n", Shown(s.uid).c_str(), s.peer.c_str(), s.connection,
                    s.instance.c_str(), Time(s.since).c_str());
    // An empty list still prints a line, so the output is never blank.
    if (sessions.empty()) std::printf("no sessions\n");
    return kDone;
}

int Demo(svc::Store& store, const AdminInvocation& a)
{
    std::string uid, password;
    // Without --user or --password, the defaults written here are used.
    if (!Cp949(a.Option("--user", "demo@kelvara.test"), uid, "--user") ||
        !Cp949(a.Option("--password", "demo1234"), password, "--password"))
        return kUsage;
    const int r = svc::SetUpDemo(store, uid, password);
    if (r == code::kOk) std::printf("demo member %s ready\n", uid.c_str());
    return StoreResult(r, "demo not set up");
}

}  // namespace

// Arguments are parsed before anything is opened. Help prints the usage to stdout and exits 0, and
// a bad argument exits 2. A store that cannot be opened, or whose tables cannot be created, exits
// 3. Otherwise each command returns its own exit code.
int main(int argc, char** argv)
{
    AdminInvocation a;
    const svc::ParseOutcome parsed = svc::ParseAdminArguments(std::vector<std::string>(argv + 1, argv + argc), a);
    if (parsed.help) {
        std::fputs(svc::AdminUsage(), stdout);
        return kDone;
    }
    if (!parsed.ok) return Usage(parsed.error);
    std::string error;
    std::unique_ptr<svc::SqlSessionPool> pool = svc::OpenStorePool(a.store, error);
    if (!pool) {
        std::fprintf(stderr, "kelvara-admin: %s\n", error.c_str());
        return kNoStore;
    }
    // The store works on the pool, which stays alive until main returns.
    svc::SqlStore store(*pool);
    if (!store.Prepare()) {
        std::fprintf(stderr, "kelvara-admin: the store's tables cannot be created\n");
        return kNoStore;
    }
    const std::string& c = a.command;
    if (c == "add-user") return AddUser(store, a);
    if (c == "list-users") return ListUsers(store);
    if (c == "add-group") return AddGroup(store, a);
    if (c == "add-entry") return AddEntry(store, a);
    if (c == "list-logins") return ListLogins(store, a);
    if (c == "publish") return PublishVersion(store, a);
    if (c == "list-versions") return ListVersions(store);
    if (c == "show-sessions") return ShowSessions(store);
    // Any command not matched above runs Demo.
    return Demo(store, a);
}
