// The command lines that the start script and the main job rely on.
#include <gtest/gtest.h>

#include "service/service_options.h"

namespace {

using Args = std::vector<std::string>;

TEST(ServiceOptions, DefaultsAndEveryOption)
{
    svc::ServiceOptions o;
    ASSERT_TRUE(svc::ParseServiceOptions({}, o).ok);
    // With no arguments, the store is an SQLite file under the default "kelvara-state" folder with
    // one connection, and the patch root lies inside that folder.
    EXPECT_EQ(o.loginPort, 7600);
    EXPECT_EQ(o.store.SqliteFile(), "kelvara-state/kelvara.db");
    EXPECT_EQ(o.store.Connections(), 1);
    EXPECT_EQ(o.AdvertisedHost(), "127.0.0.1");
    EXPECT_EQ(o.PatchRoot(), "kelvara-state/ftp");

    svc::ServiceOptions p;
    // Options are given both as "--name value" and as "--name=value", and between them the list
    // covers every option the service takes.
    const Args args = {"--state", "/s", "--bind=0.0.0.0", "--login-port", "0", "--cp-port=1", "--syncmgr-port", "2",
                       "--sync-port", "3", "--site-port", "4", "--dsn", "kelvara_pg", "--db-user", "u",
                       "--db-password", "p=q", "--patch-port", "21", "--patch-user", "f", "--patch-password", "g",
                       "--patch-root", "/r", "--syncmgr-busy", "3", "--demo", "--demo-user", "x@y.z",
                       "--demo-password", "secret"};
    const svc::ParseOutcome r = svc::ParseServiceOptions(args, p);
    ASSERT_TRUE(r.ok) << r.error;
    // Port 0 is accepted for the servers' own ports, letting the system choose one, while
    // `--patch-port 0` is refused in the next test.
    EXPECT_EQ(p.loginPort, 0);
    EXPECT_EQ(p.sitePort, 4);
    EXPECT_EQ(p.store.dbPassword, "p=q");  // only the first "=" splits an inline value
    // With a dsn and no `--db-connections`, Connections() gives 4, where the default SQLite store
    // gives 1.
    EXPECT_EQ(p.store.Connections(), 4);
    EXPECT_EQ(p.AdvertisedHost(), "127.0.0.1");  // binding every address still hands out loopback
    EXPECT_EQ(p.PatchHost(), "127.0.0.1");
    EXPECT_EQ(p.PatchRoot(), "/r");
    EXPECT_EQ(p.syncMgrBusy, 3);
    EXPECT_TRUE(p.demo);
    EXPECT_EQ(p.demoUser, "x@y.z");
}

TEST(ServiceOptions, RefusesBadCommandLines)
{
    // The refused lines are: a port above 65535, a negative port, a number with trailing text, an
    // option missing its value, an unknown option, a stray positional argument, `--dsn` together
    // with `--db-file`, a zero patch port, a zero connection count, a non-numeric busy count, and
    // an empty state folder.
    const Args bad[] = {
        {"--login-port", "65536"}, {"--login-port", "-1"}, {"--cp-port", "12x"}, {"--sync-port"},
        {"--bogus", "1"},          {"stray"},               {"--dsn", "a", "--db-file", "b"},
        {"--patch-port", "0"},     {"--db-connections", "0"}, {"--syncmgr-busy", "many"}, {"--state", ""},
    };
    for (const Args& args : bad) {
        svc::ServiceOptions o;
        EXPECT_FALSE(svc::ParseServiceOptions(args, o).ok) << args[0];
    }
    svc::ServiceOptions o;
    // `--help` is reported through the help flag, separately from ok.
    EXPECT_TRUE(svc::ParseServiceOptions({"--help"}, o).help);
}

TEST(AdminArguments, StoreOptionsCommandAndItsOptions)
{
    svc::AdminInvocation a;
    // Store options come before the command and command options after it. `--patch` repeats, and
    // each value is collected in order. In the inline form only the first "=" splits, so the
    // second value keeps its own "=".
    const Args args = {"--state", "/s", "publish", "1.0.2", "--setup", "setup.exe", "--patch", "a.dll",
                       "--patch=b.dll=@INSTALL_PATH@\\x\\b.dll"};
    const svc::ParseOutcome r = svc::ParseAdminArguments(args, a);
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(a.command, "publish");
    EXPECT_EQ(a.positional, Args{"1.0.2"});
    EXPECT_EQ(a.Option("--setup"), "setup.exe");
    EXPECT_EQ(a.Options("--patch"), (Args{"a.dll", "b.dll=@INSTALL_PATH@\\x\\b.dll"}));
    // Without `--patch-root`, the patch root is the state folder followed by "/ftp".
    EXPECT_EQ(a.PatchRoot(), "/s/ftp");

    // Each of these is refused: no command at all, an unknown command, an unknown option,
    // `--group` without a value, and `--dsn` together with `--db-file`.
    const Args bad[] = {{}, {"frobnicate"}, {"add-user", "--nonsense"}, {"add-entry", "id", "url", "--group"},
                        {"--dsn", "a", "--db-file", "b", "list-users"}};
    for (const Args& args : bad) {
        svc::AdminInvocation b;
        EXPECT_FALSE(svc::ParseAdminArguments(args, b).ok);
    }
    svc::AdminInvocation c;
    ASSERT_TRUE(svc::ParseAdminArguments({"add-entry", "id", "http://x", "--security"}, c).ok);
    EXPECT_TRUE(c.Flag("--security"));
}

}  // namespace
