// The connection over SQLite: connecting, the context value, refusals, reconnecting with the
// stored strings, and the exclusion between connects, disconnects and running statements.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>
#include <vector>

#include "sqlite_fixture.h"

namespace {

using namespace std::chrono_literals;

TEST(DBConnection, ConnectsOnceAndKeepsAContextUntilANonZeroOneReplacesIt)
{
    ScratchSqliteSource source;
    ASSERT_TRUE(source.Ready());
    CDBConnection db;
    EXPECT_EQ(0, db.IsConnected());
    EXPECT_EQ(nullptr, db.GetDBHandle());
    EXPECT_EQ(0, db.DisconnectDB()) << "nothing to disconnect";

    ASSERT_EQ(1, db.ConnectDB(ScratchSqliteSource::kDsn, "", "", 7)) << db.GetLastError();
    EXPECT_EQ(1, db.IsConnected());
    void* const handle = db.GetDBHandle();
    EXPECT_NE(nullptr, handle);
    EXPECT_EQ(7u, db.GetContext());

    // Already connected: 1 at once, same handle; only a non-zero context is taken.
    EXPECT_EQ(1, db.ConnectDB("no_such_source", "", "", 0));
    EXPECT_EQ(7u, db.GetContext());
    EXPECT_EQ(1, db.ConnectDB("no_such_source", "", "", 9));
    EXPECT_EQ(9u, db.GetContext());
    EXPECT_EQ(handle, db.GetDBHandle());

    EXPECT_EQ(1, db.DisconnectDB());
    EXPECT_EQ(0, db.IsConnected());
    EXPECT_EQ(0, db.DisconnectDB());

    // Missing strings reconnect with the stored ones.
    ASSERT_EQ(1, db.ConnectDB(nullptr, nullptr, nullptr, 0)) << db.GetLastError();
    CSQLManager sql;
    sql.SetConnection(&db);
    EXPECT_EQ(CSQLManager::kRows, sql.QuerySQL("SELECT 1"));
}

TEST(DBConnection, UnknownSourceIsRefusedWithTheDriverManagersState)
{
    ScratchSqliteSource source;
    CDBConnection db;
    EXPECT_EQ(0, db.ConnectDB("no_such_source", "u", "p", 0));
    EXPECT_EQ(0, db.IsConnected());
    EXPECT_EQ(nullptr, db.GetDBHandle());
    EXPECT_EQ(0, db.GetLastError().rfind("IM002", 0)) << db.GetLastError();

    CSQLManager sql;
    sql.SetConnection(&db);
    EXPECT_EQ(CSQLManager::kNotConnected, sql.QuerySQL("SELECT 1"));
}

// Connects racing on one object must end in one connection: every caller sees the same handle.
TEST(DBConnection, ConcurrentConnectsMakeOneConnection)
{
    ScratchSqliteSource source;
    ASSERT_TRUE(source.Ready());
    CDBConnection db;
    constexpr int kThreads = 6;
    std::vector<std::future<std::pair<int, void*>>> results;
    std::atomic<bool> go{false};
    for (int i = 0; i < kThreads; ++i) {
        results.push_back(std::async(std::launch::async, [&] {
            while (!go) std::this_thread::yield();
            const int connected = db.ConnectDB(ScratchSqliteSource::kDsn, "", "", 0);
            return std::pair{connected, db.GetDBHandle()};
        }));
    }
    go = true;
    void* const first = results[0].get().second;
    for (int i = 1; i < kThreads; ++i) {
        const auto [connected, handle] = results[i].get();
        EXPECT_EQ(1, connected);
        EXPECT_EQ(first, handle);
    }
    EXPECT_EQ(first, db.GetDBHandle());
}

// Runs on another thread, as a second user of the connection would.
int QueryOnOtherThread(CDBConnection& db, const char* statement)
{
    return std::async(std::launch::async, [&] {
        CSQLManager other;
        other.SetConnection(&db);
        return other.QuerySQL(statement);
    }).get();
}

TEST_F(SqliteTest, AStatementWaitsForTheOwnerAndGivesUpAfterTheOwnershipWait)
{
    EXPECT_EQ(5000, db.GetTimings().ownershipWaitMs);
    Run("CREATE TABLE t (v INTEGER)");
    ASSERT_EQ(1, db.GetOwnerShip());

    CSQLManager other;
    other.SetConnection(&db);
    auto waiting = std::async(std::launch::async, [&] { return other.QuerySQL("INSERT INTO t VALUES (1)"); });
    EXPECT_EQ(std::future_status::timeout, waiting.wait_for(300ms)) << "ran while another owned the connection";
    db.FreeOwnerShip();
    EXPECT_EQ(CSQLManager::kRows, waiting.get());

    TimedDBConnection::Timings timings = db.GetTimings();
    timings.ownershipWaitMs = 250;
    db.SetTimings(timings);
    ASSERT_EQ(1, db.GetOwnerShip());
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(CSQLManager::kOwnershipTimeout, QueryOnOtherThread(db, "INSERT INTO t VALUES (2)"));
    EXPECT_GE(std::chrono::steady_clock::now() - started, 240ms);
    db.FreeOwnerShip();

    ASSERT_EQ(CSQLManager::kRows, sql.QuerySQL("SELECT count(*) FROM t"));
    EXPECT_EQ(1, sql.GetINT(0, 0)) << "the timed-out insert did not run";
}

// As with the system's mutex, the owner may take the ownership again, and its statements run
// at once; it stays owned until every take is released.
TEST_F(SqliteTest, TheOwnerTakesTheOwnershipAgainAtOnce)
{
    db.SetTimings({.operationWaitMs = 1000, .ownershipWaitMs = 250});
    ASSERT_EQ(1, db.GetOwnerShip());
    EXPECT_EQ(CSQLManager::kRows, sql.QuerySQL("SELECT 1")) << "the owner's own statement waited";
    ASSERT_EQ(1, db.GetOwnerShip());
    db.FreeOwnerShip();
    EXPECT_EQ(CSQLManager::kOwnershipTimeout, QueryOnOtherThread(db, "SELECT 1")) << "one release of two freed it";
    db.FreeOwnerShip();
    EXPECT_EQ(CSQLManager::kRows, QueryOnOtherThread(db, "SELECT 1"));
}

TEST_F(SqliteTest, OnlyTheOwnerReleasesTheOwnership)
{
    db.SetTimings({.operationWaitMs = 1000, .ownershipWaitMs = 250});
    ASSERT_EQ(1, db.GetOwnerShip());
    std::async(std::launch::async, [&] { db.FreeOwnerShip(); }).get();
    EXPECT_EQ(CSQLManager::kOwnershipTimeout, QueryOnOtherThread(db, "SELECT 1")) << "a stranger freed the owner's hold";
    db.FreeOwnerShip();
    EXPECT_EQ(CSQLManager::kRows, QueryOnOtherThread(db, "SELECT 1"));
    // A release with nothing held changes nothing either.
    db.FreeOwnerShip();
    ASSERT_EQ(1, db.GetOwnerShip());
    EXPECT_EQ(CSQLManager::kOwnershipTimeout, QueryOnOtherThread(db, "SELECT 1"));
    db.FreeOwnerShip();
}

// Disconnecting frees every statement of the connection, so it waits for the running one.
TEST_F(SqliteTest, DisconnectWaitsForTheRunningStatement)
{
    ASSERT_EQ(1, db.GetOwnerShip());
    auto disconnect = std::async(std::launch::async, [&] { return db.DisconnectDB(); });
    EXPECT_EQ(std::future_status::timeout, disconnect.wait_for(300ms));
    EXPECT_EQ(1, db.IsConnected());
    db.FreeOwnerShip();
    EXPECT_EQ(1, disconnect.get());
    EXPECT_EQ(0, db.IsConnected());
}

// Two threads, each with its own CSQLManager on the shared connection: every statement
// succeeds, every insert lands, and each thread reads back only its own complete result.
TEST_F(SqliteTest, TwoManagersOnOneConnectionAreSerialised)
{
    Run("CREATE TABLE t (worker INTEGER, n INTEGER)");
    constexpr int kRounds = 150;
    auto work = [&](int worker) {
        CSQLManager own;
        own.SetConnection(&db);
        for (int n = 0; n < kRounds; ++n) {
            if (own.QuerySQLFormat("INSERT INTO t VALUES (%d, %d)", worker, n) != CSQLManager::kRows) return n;
            if (own.QuerySQLFormat("SELECT worker, n FROM t WHERE worker = %d ORDER BY n", worker) != CSQLManager::kRows)
                return n;
            if (own.GetDataCount() != n + 1 || own.GetINT(n, "n") != n || own.GetINT(0, "worker") != worker) return n;
        }
        return kRounds;
    };
    auto first = std::async(std::launch::async, work, 1);
    auto second = std::async(std::launch::async, work, 2);
    EXPECT_EQ(kRounds, first.get());
    EXPECT_EQ(kRounds, second.get());
    ASSERT_EQ(CSQLManager::kRows, sql.QuerySQL("SELECT count(*) FROM t"));
    EXPECT_EQ(2 * kRounds, sql.GetINT(0, 0));
}

}  // namespace
