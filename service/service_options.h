// The command lines of the stand-in service (kelvara-service) and of its administration command
// (kelvara-admin); service/README.md documents both.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "service/answer_rules.h"

namespace svc {

// Where the store lives: a SQLite file (the default, <state>/kelvara.db) or an ODBC data source.
struct StoreOptions {
    std::string stateDir = "kelvara-state";
    std::string dbFile;  // empty: <state>/kelvara.db, unless a data source is named
    std::string dsn;
    std::string dbUser;
    std::string dbPassword;
    int dbConnections = 0;  // 0: 1 for a SQLite file, 4 for a data source
    // The data source name the SQLite file gets; not on the command line. unixODBC keeps what it
    // read of a data source for the life of the process, so a process that opens several SQLite
    // stores (the tests) names each differently.
    std::string sqliteDsnName = "kelvara_sqlite";
    // A PostgreSQL schema of its own for the tables (created when missing); empty for the
    // database's default. Not on the command line: tests that share one database use it.
    std::string pgSchema;

    bool UsesSqliteFile() const { return dsn.empty(); }
    std::string SqliteFile() const;
    std::string PatchRootDefault() const { return stateDir + "/ftp"; }
    int Connections() const { return dbConnections > 0 ? dbConnections : (UsesSqliteFile() ? 1 : 4); }
};

// The patch (FTP) server handed out in "RES_CLCHK"; the service does not run it.
struct PatchServerOptions {
    std::string host;  // empty: the advertised address
    std::uint16_t port = 2121;
    std::string user = "kelvara";
    std::string password = "kelvara-patch";
    std::string root;  // empty: <state>/ftp
};

struct ServiceOptions {
    StoreOptions store;
    std::string bind = "127.0.0.1";
    std::string advertise;  // empty: the bind address, or 127.0.0.1 when binding every address
    std::uint16_t loginPort = 7600;
    std::uint16_t cpPort = 7601;
    std::uint16_t syncMgrPort = 7602;
    std::uint16_t syncPort = 7603;
    std::uint16_t sitePort = 7604;
    PatchServerOptions patch;
    int syncMgrBusy = 0;
    std::vector<AnswerRule> answerRules;  // --answer, in the order given
    bool demo = false;
    std::string demoUser = "demo@kelvara.test";
    std::string demoPassword = "demo1234";

    std::string AdvertisedHost() const;
    std::string PatchHost() const { return patch.host.empty() ? AdvertisedHost() : patch.host; }
    std::string PatchRoot() const { return patch.root.empty() ? store.PatchRootDefault() : patch.root; }
};

struct ParseOutcome {
    bool ok = false;
    bool help = false;
    std::string error;
};

ParseOutcome ParseServiceOptions(const std::vector<std::string>& args, ServiceOptions& out);
const char* ServiceUsage();

// kelvara-admin [store options] <command> [arguments and options of the command]
struct AdminInvocation {
    StoreOptions store;
    std::string patchRoot;  // empty: <state>/ftp
    std::string command;
    std::vector<std::string> positional;
    std::multimap<std::string, std::string> options;  // "--name value" and "--flag" (value "")

    std::string Option(const std::string& name, const std::string& fallback = {}) const;
    std::vector<std::string> Options(const std::string& name) const;
    bool Flag(const std::string& name) const { return options.count(name) != 0; }
    std::string PatchRoot() const { return patchRoot.empty() ? store.PatchRootDefault() : patchRoot; }
};

ParseOutcome ParseAdminArguments(const std::vector<std::string>& args, AdminInvocation& out);
const char* AdminUsage();

}  // namespace svc
