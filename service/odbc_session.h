// SQL sessions over the protocol library's ODBC helpers (CDBConnection, CSQLManager), and the
// data source file that names a SQLite store for the SQLite3 driver.
#pragma once

#include <memory>
#include <string>

#include "service/sql_session.h"
#include "service/service_options.h"

namespace svc {

// Connects a session; null (with the reason in error) when the data source refuses. A non-empty
// schema (PostgreSQL only; letters, digits and '_') becomes the session's search path.
std::unique_ptr<SqlSession> ConnectOdbcSession(const std::string& dsn, const std::string& user,
                                               const std::string& password, std::string& error,
                                               const std::string& schema = {});

// Writes an odbc.ini holding the data source dsn for the SQLite file (made absolute) and points
// ODBCINI at it. False (with the reason) when the file cannot be written.
bool WriteSqliteDataSource(const std::string& iniPath, const std::string& dsn, const std::string& databaseFile,
                           std::string& error);

// Opens the pool of sessions the options ask for: with a SQLite file, creates the state folder
// and the data source file first. Null (with the reason) when a session cannot connect.
std::unique_ptr<SqlSessionPool> OpenStorePool(const StoreOptions& options, std::string& error);

}  // namespace svc
