// A connected CDBConnection and a CSQLManager over a fresh SQLite file database per test.
#pragma once

#include <gtest/gtest.h>

#include "protocol/db_connection.h"
#include "protocol/sql_manager.h"
#include "scratch_source.h"

// The connection with its waits open to tests, which shorten them instead of waiting seconds.
class TimedDBConnection : public CDBConnection {
public:
    using CDBConnection::GetTimings;
    using CDBConnection::SetTimings;
    using CDBConnection::Timings;
};

class SqliteTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_source.Ready()) << "no scratch data source (under Wine: run through ctest, which names its odbc.ini)";
        ASSERT_EQ(1, db.ConnectDB(ScratchSqliteSource::kDsn, "", "", 0)) << db.GetLastError();
        sql.SetConnection(&db);
    }

    // Runs a statement that must succeed.
    void Run(const char* statement)
    {
        ASSERT_EQ(CSQLManager::kRows, sql.QuerySQL(statement)) << statement << ": " << sql.GetLastError();
    }

    ScratchSqliteSource m_source;
    TimedDBConnection db;
    CSQLManager sql;
};
