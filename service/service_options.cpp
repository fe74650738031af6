// Parsing of the two command lines. Options take their value as the next argument or after "=".
#include "service/service_options.h"

#include <charconv>
#include <set>

namespace svc {
namespace {

// Walks the arguments with one index shared by the parse loops and TakeValue. When an option's
// value is the next argument, TakeValue moves i onto that value, and the loop's ++i then lands on
// the argument after it.
struct Cursor {
    explicit Cursor(const std::vector<std::string>& a) : args(a) {}
    const std::vector<std::string>& args;
    std::size_t i = 0;
    std::string name;   // the option being read, without any "=value"
    std::string value;  // its value
    bool inlineValue = false;

    bool Done() const { return i >= args.size(); }
    // Splits args[i] into name and inline value.
    void Split()
    {
        const std::string& a = args[i];
        const std::size_t eq = a.find('=');
        // Only words starting with "--" are split, at the first '='. "--cp-port=8000" gives name
        // "--cp-port" and value "8000", while "-h=x" or a positional "a=b" stays whole as the
        // name.
        inlineValue = a.rfind("--", 0) == 0 && eq != std::string::npos;
        name = inlineValue ? a.substr(0, eq) : a;
        value = inlineValue ? a.substr(eq + 1) : std::string();
    }
    // Takes the value of the current option; false when none is left.
    bool TakeValue()
    {
        // An inline value counts even when empty, so "--bind=" sets an empty bind address.
        if (inlineValue) return true;
        if (i + 1 >= args.size()) return false;
        // The next argument is taken as it is, even one that starts with "--" or holds '=':
        // "--patch" followed by "a.bin=bin/a.bin" yields the whole "a.bin=bin/a.bin".
        value = args[++i];
        return true;
    }
};

// from_chars accepts no leading spaces or '+', and p == end refuses trailing text. So "12" parses
// but "+12", " 12", "12x" and "" do not, and an overflow fails too. The range is inclusive at both
// ends.
bool ToInt(const std::string& text, long long low, long long high, long long& out)
{
    const char* end = text.data() + text.size();
    auto [p, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && p == end && out >= low && out <= high;
}

// 0 passes here: for the server ports it means any free port, and ParseServiceOptions refuses it
// only for the patch port.
bool ToPort(const std::string& text, std::uint16_t& out)
{
    long long v = 0;
    if (!ToInt(text, 0, 65535, v)) return false;
    out = static_cast<std::uint16_t>(v);
    return true;
}

// A failure is neither ok nor help, and carries the reason.
ParseOutcome Fail(const std::string& text) { return {false, false, text}; }

// Store options shared by both programs; true when the cursor's option was one of them.
bool StoreOption(Cursor& c, StoreOptions& store, ParseOutcome& failure)
{
    static const std::set<std::string> names = {"--state", "--db-file", "--dsn", "--db-user", "--db-password",
                                                "--db-connections"};
    // False leaves the option to the caller's own checks. True means the option was consumed, and
    // the caller must then look at failure.
    if (!names.count(c.name)) return false;
    if (!c.TakeValue()) {
        failure = Fail(c.name + " needs a value");
        return true;
    }
    if (c.name == "--state") store.stateDir = c.value;
    else if (c.name == "--db-file") store.dbFile = c.value;
    else if (c.name == "--dsn") store.dsn = c.value;
    else if (c.name == "--db-user") store.dbUser = c.value;
    else if (c.name == "--db-password") store.dbPassword = c.value;
    else {
        long long n = 0;
        // Only 1 to 64 is accepted. 0 is reachable only as the default, which Connections() turns
        // into 1 or 4.
        if (!ToInt(c.value, 1, 64, n)) failure = Fail("--db-connections takes 1 to 64");
        store.dbConnections = static_cast<int>(n);
    }
    return true;
}

bool CheckStore(const StoreOptions& store, ParseOutcome& failure)
{
    // Runs once after all arguments, so --dsn and --db-file are refused together whichever comes
    // first. An empty "--state=" is also caught here.
    if (store.stateDir.empty()) failure = Fail("--state must not be empty");
    else if (!store.dsn.empty() && !store.dbFile.empty()) failure = Fail("give either --dsn or --db-file");
    return failure.error.empty();
}

}  // namespace

// With no --db-file and the default state folder, the file is "kelvara-state/kelvara.db", relative
// to the working directory.
std::string StoreOptions::SqliteFile() const { return dbFile.empty() ? stateDir + "/kelvara.db" : dbFile; }

std::string ServiceOptions::AdvertisedHost() const
{
    if (!advertise.empty()) return advertise;
    return (bind.empty() || bind == "0.0.0.0") ? std::string("127.0.0.1") : bind;
}

// Options apply in the order given, on top of the defaults already in out. A repeated option keeps
// its last value, except --answer, which appends. The first error returns at once and leaves out
// partly filled.
ParseOutcome ParseServiceOptions(const std::vector<std::string>& args, ServiceOptions& out)
{
    Cursor c{args};
    ParseOutcome failure;
    for (; !c.Done(); ++c.i) {
        c.Split();
        // Help is checked argument by argument, so it wins over anything after it but not over an
        // earlier error.
        if (c.name == "--help" || c.name == "-h") return {true, true, {}};
        if (StoreOption(c, out.store, failure)) {
            if (!failure.error.empty()) return failure;
            continue;
        }
        if (c.name == "--demo") {
            out.demo = true;
            continue;
        }
        static const std::set<std::string> valued = {
            "--login-port", "--cp-port", "--syncmgr-port", "--sync-port", "--site-port", "--patch-port",
            "--bind", "--advertise", "--patch-host", "--patch-user", "--patch-password", "--patch-root",
            "--demo-user", "--demo-password", "--syncmgr-busy", "--answer"};
        // Positional words fail here as well, since the service takes none.
        if (!valued.count(c.name)) return Fail("unknown option or argument: " + c.name);
        if (!c.TakeValue()) return Fail(c.name + " needs a value");
        const std::string& v = c.value;
        // The six port options share one path through a pointer to their field; every other option
        // leaves port null.
        std::uint16_t* port = c.name == "--login-port"     ? &out.loginPort
                              : c.name == "--cp-port"      ? &out.cpPort
                              : c.name == "--syncmgr-port" ? &out.syncMgrPort
                              : c.name == "--sync-port"    ? &out.syncPort
                              : c.name == "--site-port"    ? &out.sitePort
                              : c.name == "--patch-port"   ? &out.patch.port
                                                           : nullptr;
        if (port) {
            if (!ToPort(v, *port)) return Fail(c.name + " takes a port number 0-65535");
        } else if (c.name == "--bind") out.bind = v;
        else if (c.name == "--advertise") out.advertise = v;
        else if (c.name == "--patch-host") out.patch.host = v;
        else if (c.name == "--patch-user") out.patch.user = v;
        else if (c.name == "--patch-password") out.patch.password = v;
        else if (c.name == "--patch-root") out.patch.root = v;
        else if (c.name == "--demo-user") out.demoUser = v;
        else if (c.name == "--demo-password") out.demoPassword = v;
        else if (c.name == "--answer") {
            AnswerRule rule;
            std::string error;
            if (!ParseAnswerRule(v, rule, error)) return Fail(error);
            out.answerRules.push_back(rule);
        } else {
            // Of the valued options, only --syncmgr-busy reaches this branch.
            long long n = 0;
            if (!ToInt(v, 0, 1000000, n)) return Fail("--syncmgr-busy takes a count 0-1000000");
            out.syncMgrBusy = static_cast<int>(n);
        }
    }
    if (!CheckStore(out.store, failure)) return failure;
    // The service does not run the patch server, so no free port could be chosen for it; a 0 would
    // reach clients unchanged.
    if (out.patch.port == 0) return Fail("--patch-port must not be 0");
    return {true, false, {}};
}

const char* ServiceUsage()
{
    return "usage: kelvara-service [options]\n"
           "  --state DIR            state folder (default ./kelvara-state)\n"
           "  --bind ADDR            listen address (default 127.0.0.1)\n"
           "  --advertise ADDR       address handed to clients (default: the bind address)\n"
           "  --login-port N         login server (default 7600; 0 = any free port)\n"
           "  --cp-port N            client-processing server (default 7601)\n"
           "  --syncmgr-port N       synchronisation manager (default 7602)\n"
           "  --sync-port N          synchronisation server (default 7603)\n"
           "  --site-port N          site-processing server (default 7604)\n"
           "  --db-file PATH         SQLite store file (default <state>/kelvara.db)\n"
           "  --dsn NAME             ODBC data source instead of the SQLite file (ODBCINI names the file)\n"
           "  --db-user U            user of the data source\n"
           "  --db-password P        password of the data source\n"
           "  --db-connections N     store connections (default 1 for SQLite, 4 for a data source)\n"
           "  --patch-host ADDR      FTP server handed out (default: the advertised address)\n"
           "  --patch-port N         its port (default 2121)\n"
           "  --patch-user U         its account (default kelvara)\n"
           "  --patch-password P     its password (default kelvara-patch)\n"
           "  --patch-root DIR       its root folder (default <state>/ftp)\n"
           "  --syncmgr-busy N       answer the first N SYNCSVR_INFO of every connection with 300\n"
           "  --answer SERVER:COMMAND=VALUE[,uid=ID][,times=N][,delay=MS]\n"
           "                         answer COMMAND with VALUE (\"-\": as usual), for trying out clients\n"
           "  --demo                 create the demo user with groups and logins when missing\n"
           "  --demo-user ID         demo user id (default demo@kelvara.test)\n"
           "  --demo-password PW     demo user password (default demo1234)\n";
}

// Returns fallback when the option was not given; for a repeated option, Options gives every
// value.
std::string AdminInvocation::Option(const std::string& name, const std::string& fallback) const
{
    auto it = options.find(name);
    return it == options.end() ? fallback : it->second;
}

// A multimap keeps equal keys in insertion order, so a repeated option such as --patch comes back
// in command-line order.
std::vector<std::string> AdminInvocation::Options(const std::string& name) const
{
    std::vector<std::string> out;
    for (auto [it, end] = options.equal_range(name); it != end; ++it) out.push_back(it->second);
    return out;
}

// Parsing has two phases. Before the command word, only store options and --patch-root are taken;
// after it, only the command's own options and positional words. "--state s add-user bob pw --name
// Bob" sets stateDir "s", command "add-user", positional {"bob", "pw"} and --name "Bob", whereas a
// store option after the command fails as unknown.
ParseOutcome ParseAdminArguments(const std::vector<std::string>& args, AdminInvocation& out)
{
    static const std::set<std::string> commands = {"add-user", "list-users", "add-group", "add-entry", "list-logins",
                                                   "publish", "list-versions", "show-sessions", "demo"};
    static const std::set<std::string> valued = {"--name", "--jumin", "--group", "--userid", "--password", "--desc",
                                                 "--domain", "--setup", "--patch", "--patch-list", "--user"};
    static const std::set<std::string> flags = {"--security"};
    Cursor c{args};
    ParseOutcome failure;
    for (; !c.Done(); ++c.i) {
        c.Split();
        if (c.name == "--help" || c.name == "-h") return {true, true, {}};
        if (out.command.empty()) {
            if (StoreOption(c, out.store, failure)) {
                if (!failure.error.empty()) return failure;
                continue;
            }
            if (c.name == "--patch-root") {
                if (!c.TakeValue()) return Fail("--patch-root needs a value");
                out.patchRoot = c.value;
                continue;
            }
            // A positional word before the command word is refused here too.
            if (!commands.count(c.name)) return Fail("unknown command or option: " + c.name);
            out.command = c.name;
            continue;
        }
        // Flags are stored with an empty value, so Flag() tests only whether they are present.
        if (flags.count(c.name)) out.options.emplace(c.name, "");
        else if (valued.count(c.name)) {
            if (!c.TakeValue()) return Fail(c.name + " needs a value");
            out.options.emplace(c.name, c.value);
        } else if (c.name.rfind("--", 0) == 0) return Fail("unknown option: " + c.name);
        else out.positional.push_back(c.name);
    }
    // Help needs no command, but every other run does.
    if (out.command.empty()) return Fail("no command given");
    if (!CheckStore(out.store, failure)) return failure;
    return {true, false, {}};
}

const char* AdminUsage()
{
    return "usage: kelvara-admin [store options] COMMAND [arguments]\n"
           "store options (as kelvara-service): --state DIR, --db-file PATH, --dsn NAME, --db-user U,\n"
           "  --db-password P, --patch-root DIR\n"
           "commands:\n"
           "  add-user ID PASSWORD [--name NAME] [--jumin NNNNNN-NNNNNNN]\n"
           "  list-users\n"
           "  add-group ID NAME\n"
           "  add-entry ID URL [--group NAME] [--userid U] [--password P] [--desc D] [--domain D] [--security]\n"
           "  list-logins ID\n"
           "  publish VERSION [--setup FILE] [--patch FILE[=TARGET]]... [--patch-list FILE]\n"
           "  list-versions\n"
           "  show-sessions\n"
           "  demo [--user ID] [--password PW]\n"
           "Texts on the command line are UTF-8; the store keeps them as code page 949.\n";
}

}  // namespace svc
