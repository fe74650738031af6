// A store on a fresh SQLite file, or on the PostgreSQL data source of KELVARA_PG_DSN (emptied
// first); PostgreSQL cases skip when that variable is unset.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "service/odbc_session.h"
#include "service/sql_store.h"

namespace svc_test {

inline std::string MakeTempDir()
{
    char pattern[] = "/tmp/kelvara-svc-XXXXXX";
    const char* dir = mkdtemp(pattern);
    return dir ? dir : "";
}

// Store options for the backend: "sqlite" in a fresh folder, "postgresql" from the environment.
// Empty stateDir when the backend is not available.
// The SQLite store points ODBCINI at its own file; the PostgreSQL data source lives in the one
// the tests were started with.
inline const std::string& OriginalOdbcIni()
{
    static const std::string value = std::getenv("ODBCINI") ? std::getenv("ODBCINI") : "";
    return value;
}

inline svc::StoreOptions BackendOptions(const std::string& backend, const std::string& dir)
{
    OriginalOdbcIni();
    svc::StoreOptions o;
    o.stateDir = dir;
    static int stores = 0;
    o.sqliteDsnName = "kelvara_test_" + std::to_string(++stores);
    if (backend == "postgresql") {
        const char* dsn = std::getenv("KELVARA_PG_DSN");
        if (!dsn || !*dsn) {
            o.stateDir.clear();
            return o;
        }
        o.dsn = dsn;
        // A schema per store, so that test processes sharing the database never meet.
        o.pgSchema = "kelvara_test_" + std::to_string(getpid()) + "_" + std::to_string(stores);
        if (!OriginalOdbcIni().empty()) setenv("ODBCINI", OriginalOdbcIni().c_str(), 1);
        if (const char* u = std::getenv("KELVARA_PG_USER")) o.dbUser = u;
        if (const char* p = std::getenv("KELVARA_PG_PASSWORD")) o.dbPassword = p;
    }
    return o;
}

// Drops the service's tables, so that a PostgreSQL schema shared by runs starts empty.
inline void DropTables(svc::SqlStore& store)
{
    store.InTransaction([](svc::SqlSession& s) {
        for (const char* t : {"kelvara_sessions", "kelvara_releases", "kelvara_logins", "kelvara_groups",
                              "kelvara_members"})
            s.Exec(std::string("DROP TABLE IF EXISTS ") + t);
        return 100;
    });
}

class StoreTest : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override
    {
        m_dir = MakeTempDir();
        ASSERT_FALSE(m_dir.empty());
        options = BackendOptions(GetParam(), m_dir);
        if (options.stateDir.empty()) GTEST_SKIP() << "KELVARA_PG_DSN is not set (tools/pg-cluster.sh start <dir>)";
        options.dbConnections = Connections();
        std::string error;
        pool = svc::OpenStorePool(options, error);
        ASSERT_TRUE(pool) << error;
        store = std::make_unique<svc::SqlStore>(*pool);
        if (options.dsn.size()) DropTables(*store);
        ASSERT_TRUE(store->Prepare());
    }
    void TearDown() override
    {
        if (store && !options.pgSchema.empty())
            store->InTransaction([&](svc::SqlSession& s) {
                return s.Exec("DROP SCHEMA " + options.pgSchema + " CASCADE") ? 100 : -1;
            });
        store.reset();
        pool.reset();
        if (!m_dir.empty()) std::filesystem::remove_all(m_dir);
    }

    // Store connections; 0 for the programs' default.
    virtual int Connections() const { return 0; }

    svc::StoreOptions options;
    std::unique_ptr<svc::SqlSessionPool> pool;
    std::unique_ptr<svc::SqlStore> store;

private:
    std::string m_dir;
};

#define KELVARA_STORE_BACKENDS(suite) \
    INSTANTIATE_TEST_SUITE_P(Backends, suite, ::testing::Values("sqlite", "postgresql"))

}  // namespace svc_test
