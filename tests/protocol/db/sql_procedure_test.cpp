// Over the private PostgreSQL cluster of tools/pg-cluster.sh: procedure calls with a return
// value and output parameters, text in code page 949, and a connection the server ends.
// Procedures are functions whose first OUT parameter is the return value, followed by one
// INOUT varchar per "?"; the call text "(name(...)).*" spreads their record over the
// parameters. Objects live in pg_temp, so parallel test programs never meet.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "protocol/db_connection.h"
#include "protocol/sql_manager.h"

namespace {

const char* Env(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "";
}

class PostgresTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!*Env("KELVARA_PG_DSN")) GTEST_SKIP() << "KELVARA_PG_DSN is unset: no cluster (tools/pg-cluster.sh start <dir>)";
        ASSERT_EQ(1, Connect(db)) << db.GetLastError();
        sql.SetConnection(&db);
    }

    static int Connect(CDBConnection& connection)
    {
        return connection.ConnectDB(Env("KELVARA_PG_DSN"), Env("KELVARA_PG_USER"), Env("KELVARA_PG_PASSWORD"), 0);
    }

    void Run(const char* statement)
    {
        ASSERT_EQ(CSQLManager::kRows, sql.QuerySQL(statement)) << statement << ": " << sql.GetLastError();
    }

    CDBConnection db;
    CSQLManager sql;
};

TEST_F(PostgresTest, ProceduresGiveTheirReturnValueAndOutputs)
{
    Run("CREATE FUNCTION pg_temp.kv_login(user_id text, OUT ret integer, INOUT name varchar, INOUT note varchar)"
        " AS $$ BEGIN ret := length(user_id); name := upper(user_id); note := '환영합니다 ' || user_id; END $$"
        " LANGUAGE plpgsql");
    Run("CREATE FUNCTION pg_temp.kv_refuse(OUT ret integer, INOUT reason varchar)"
        " AS $$ BEGIN ret := -7; reason := NULL; END $$ LANGUAGE plpgsql");
    Run("CREATE FUNCTION pg_temp.kv_twice(x integer) RETURNS integer AS $$ SELECT x * 2 $$ LANGUAGE sql");

    struct Case {
        const char* call;
        long ret;
        std::vector<std::string> outputs;
    };
    const Case cases[] = {
        {"(pg_temp.kv_login('abc', ?, ?)).*", 3, {"ABC", "환영합니다 abc"}},
        {"(pg_temp.kv_login('네이버', ?, ?)).*", 3, {"네이버", "환영합니다 네이버"}},
        // A negative value keeps its sign in a long of any width; a NULL output reads empty.
        {"(pg_temp.kv_refuse(?)).*", -7, {""}},
        {"pg_temp.kv_twice(21)", 42, {}},
    };
    for (const Case& c : cases) {
        long ret = 99;
        ASSERT_EQ(CSQLManager::kRows, sql.QuerySPSQL(ret, c.call)) << c.call << ": " << sql.GetLastError();
        EXPECT_EQ(c.ret, ret) << c.call;
        ASSERT_EQ(static_cast<int>(c.outputs.size()), sql.GetOutputCount()) << c.call;
        for (int i = 0; i < sql.GetOutputCount(); ++i) EXPECT_EQ(c.outputs[i], sql.GetOutput(i)) << c.call << " #" << i;
        EXPECT_STREQ("", sql.GetOutput(sql.GetOutputCount()));
        EXPECT_STREQ("", sql.GetOutput(-1));
    }

    long ret = 0;
    ASSERT_EQ(CSQLManager::kRows, sql.QuerySPSQLFormat(ret, "(pg_temp.kv_login('%s', ?, ?)).*", "kelvara"));
    EXPECT_EQ(7, ret);
    EXPECT_STREQ("KELVARA", sql.GetOutput(0));
}

TEST_F(PostgresTest, OutputsAreCutTo250BytesAndAFailedCallLeavesNone)
{
    Run("CREATE FUNCTION pg_temp.kv_long(OUT ret integer, INOUT text_out varchar)"
        " AS $$ BEGIN ret := 1; text_out := repeat('x', 300); END $$ LANGUAGE plpgsql");
    long ret = 0;
    ASSERT_EQ(CSQLManager::kRows, sql.QuerySPSQL(ret, "(pg_temp.kv_long(?)).*")) << sql.GetLastError();
    EXPECT_EQ(std::string(CSQLManager::kMaxOutput, 'x'), sql.GetOutput(0));

    EXPECT_EQ(CSQLManager::kStatementError, sql.QuerySPSQL(ret, "(pg_temp.kv_missing(?)).*"));
    EXPECT_EQ(0, ret);
    EXPECT_EQ(0, sql.GetOutputCount());
    EXPECT_STREQ("", sql.GetOutput(0));
}

TEST_F(PostgresTest, KoreanTextRoundTripsThroughTheServer)
{
    Run("CREATE TEMP TABLE site (name varchar(20))");
    Run("INSERT INTO site VALUES ('다음 카페')");
    ASSERT_EQ(CSQLManager::kRows, sql.QuerySQL("SELECT name, length(name) AS chars FROM site"));
    EXPECT_STREQ("다음 카페", sql.GetData(0, "NAME"));
    EXPECT_EQ(5, sql.GetINT(0, "chars")) << "stored as five characters, not as bytes";
}

// The server ends the session: every statement after that reports a lost connection (-2),
// the first one included, and a disconnect and connect with the stored strings recover.
TEST_F(PostgresTest, ASessionEndedByTheServerIsNotConnectedUntilReconnected)
{
    ASSERT_EQ(CSQLManager::kRows, sql.QuerySQL("SELECT pg_backend_pid()"));
    const std::string pid = sql.GetData(0, 0);

    CDBConnection admin;
    ASSERT_EQ(1, Connect(admin)) << admin.GetLastError();
    CSQLManager killer;
    killer.SetConnection(&admin);
    ASSERT_EQ(CSQLManager::kRows, killer.QuerySQLFormat("SELECT pg_terminate_backend(%s)", pid.c_str()));

    EXPECT_EQ(CSQLManager::kNotConnected, sql.QuerySQL("SELECT 1")) << sql.GetLastError();
    long ret = 0;
    EXPECT_EQ(CSQLManager::kNotConnected, sql.QuerySPSQL(ret, "pg_temp.f(?)")) << sql.GetLastError();

    EXPECT_EQ(1, db.DisconnectDB());
    ASSERT_EQ(1, db.ConnectDB(nullptr, nullptr, nullptr, 0)) << db.GetLastError();
    ASSERT_EQ(CSQLManager::kRows, sql.QuerySQL("SELECT 1 AS one"));
    EXPECT_EQ(1, sql.GetINT(0, "one"));
}

TEST_F(PostgresTest, WrongPasswordIsRefused)
{
    CDBConnection other;
    EXPECT_EQ(0, other.ConnectDB(Env("KELVARA_PG_DSN"), Env("KELVARA_PG_USER"), "wrong password", 0));
    EXPECT_EQ(0, other.IsConnected());
    EXPECT_FALSE(other.GetLastError().empty());
}

}  // namespace
