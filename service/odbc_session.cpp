// ODBC sessions of the store.
#include "service/odbc_session.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "protocol/db_connection.h"
#include "protocol/sql_manager.h"

namespace svc {
namespace {

// One ODBC connection with its statement helper, the dialect found at connect and the status of
// the last statement, which Broken reads.
class OdbcSession : public SqlSession {
public:
    bool Open(const std::string& dsn, const std::string& user, const std::string& password, const std::string& schema,
              std::string& error)
    {
        // The schema is stored before connecting because Reconnect applies it again through
        // UseSchema.
        m_schema = schema;
        // The helper keeps a pointer to the connection, so `m_connection` is declared before
        // `m_sql` and is therefore destroyed after it.
        m_sql.SetConnection(&m_connection);
        if (m_connection.ConnectDB(dsn.c_str(), user.c_str(), password.c_str(), 0) != 1) {
            error = "cannot connect to data source " + dsn + ": " + m_connection.GetLastError();
            return false;
        }
        // The SQLite driver answers this; any other database refuses it.
        std::vector<SqlRow> rows;
        // The probe is expected to fail on PostgreSQL; quiet mode keeps that failure out of
        // standard error.
        m_quiet = true;
        // The dialect must be known before UseSchema, which sets a schema only on PostgreSQL.
        m_dialect = Query("SELECT sqlite_version()", rows) ? Dialect::SQLite : Dialect::PostgreSQL;
        m_quiet = false;
        if (m_dialect == Dialect::SQLite) {
            // The write-ahead log keeps every committed change when the process is killed, and
            // lets readers go on while one session writes.
            Query("PRAGMA journal_mode=WAL", rows);
            Exec("PRAGMA synchronous=NORMAL");
            Exec("PRAGMA busy_timeout=10000");
        }
        // With SQLite or an empty schema this always succeeds; otherwise a refused schema fails
        // the whole Open.
        if (!UseSchema()) {
            error = "cannot use schema " + m_schema;
            return false;
        }
        return true;
    }

    Dialect GetDialect() const override { return m_dialect; }

    // True when the statement ran, with or without rows; any other status is logged by Failed,
    // which always returns false.
    bool Exec(const std::string& sql) override
    {
        m_last = m_sql.QuerySQL(sql.c_str());
        return m_last == CSQLManager::kRows || m_last == CSQLManager::kNoRows || Failed(sql);
    }

    bool Query(const std::string& sql, std::vector<SqlRow>& rows) override
    {
        // Rows are cleared first, so a failed or row-less statement leaves the vector empty.
        rows.clear();
        m_last = m_sql.QuerySQL(sql.c_str());
        if (m_last == CSQLManager::kNoRows) return true;
        if (m_last != CSQLManager::kRows) return Failed(sql);
        const int columns = m_sql.GetColumCount();
        const int count = m_sql.GetDataCount();
        rows.reserve(count);
        for (int r = 0; r < count; ++r) {
            SqlRow row;
            row.reserve(columns);
            // Every cell is copied out of the helper's buffer, so the rows stay valid after the
            // next statement runs.
            for (int c = 0; c < columns; ++c) row.emplace_back(m_sql.GetData(r, c));
            rows.push_back(std::move(row));
        }
        return true;
    }

    // Only a lost connection counts; a statement that simply failed does not make the session
    // broken.
    bool Broken() const override { return m_last == CSQLManager::kNotConnected; }

    bool Reconnect() override
    {
        m_connection.DisconnectDB();
        // The connection keeps the name, user and password of the last connect.
        if (m_connection.ConnectDB(nullptr, nullptr, nullptr, 0) != 1) return false;
        // The status is reset so that Broken reports false until the next statement fails again.
        m_last = CSQLManager::kRows;
        return UseSchema();
    }

private:
    bool UseSchema()
    {
        if (m_schema.empty() || m_dialect != Dialect::PostgreSQL) return true;
        // The schema name is pasted into SQL text, so only lower-case letters, digits and '_'
        // pass; "Store" or "a-b" make UseSchema fail.
        if (m_schema.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789_") != std::string::npos) return false;
        // The search path is set only when the schema exists or could be created.
        return Exec("CREATE SCHEMA IF NOT EXISTS " + m_schema) && Exec("SET search_path TO " + m_schema);
    }

    // Store failures go to the service's log, standard error; statements hold no secret in clear.
    bool Failed(const std::string& sql)
    {
        if (m_quiet) return false;
        // At most 200 characters of the statement are printed, with the helper's status number and
        // error text.
        std::fprintf(stderr, "kelvara store: %d %s in: %.200s\n", m_last, m_sql.GetLastError().c_str(), sql.c_str());
        return false;
    }

    CDBConnection m_connection;
    bool m_quiet = false;
    CSQLManager m_sql;
    Dialect m_dialect = Dialect::PostgreSQL;
    // It starts as kRows, so a session that has not run a statement is not broken.
    int m_last = CSQLManager::kRows;
    std::string m_schema;
};

}  // namespace

// When Open fails, the session is destroyed here and only the reason in `error` remains.
std::unique_ptr<SqlSession> ConnectOdbcSession(const std::string& dsn, const std::string& user,
                                               const std::string& password, std::string& error,
                                               const std::string& schema)
{
    auto session = std::make_unique<OdbcSession>();
    if (!session->Open(dsn, user, password, schema, error)) return nullptr;
    return session;
}

// The database path is resolved against the current directory at write time, so the driver finds
// the file whatever directory it later runs from.
bool WriteSqliteDataSource(const std::string& iniPath, const std::string& dsn, const std::string& databaseFile,
                           std::string& error)
{
    std::error_code ec;
    const std::filesystem::path database = std::filesystem::absolute(databaseFile, ec);
    if (ec) {
        error = "cannot resolve " + databaseFile;
        return false;
    }
    // The file is written beside its final name and renamed over it, so a reader never meets a
    // half-written odbc.ini.
    const std::string temporary = iniPath + ".tmp";
    {
        std::ofstream out(temporary, std::ios::trunc);
        out << "[" << dsn << "]\n"
            << "Driver=SQLite3\n"
            << "Database=" << database.string() << "\n"
            << "Timeout=10000\n";
        // The write is checked once, at flush time, because the stream sets its fail state on any
        // earlier failed write.
        if (!out.flush()) {
            error = "cannot write " + temporary;
            return false;
        }
    }
    std::filesystem::rename(temporary, iniPath, ec);
    if (ec) {
        error = "cannot write " + iniPath;
        return false;
    }
    // The third argument 1 replaces any ODBCINI already set, so later connects read this file.
    setenv("ODBCINI", std::filesystem::absolute(iniPath).c_str(), 1);
    return true;
}

std::unique_ptr<SqlSessionPool> OpenStorePool(const StoreOptions& options, std::string& error)
{
    std::string dsn = options.dsn;
    if (options.UsesSqliteFile()) {
        std::error_code ec;
        // Errors creating folders are not reported here; they surface when the data source file
        // cannot be written.
        std::filesystem::create_directories(options.stateDir, ec);
        const std::filesystem::path file(options.SqliteFile());
        if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
        dsn = options.sqliteDsnName;
        if (!WriteSqliteDataSource(options.stateDir + "/odbc.ini", dsn, options.SqliteFile(), error)) return nullptr;
    }
    std::vector<std::unique_ptr<SqlSession>> sessions;
    // Connections are opened one after another with the same source. If one fails, the sessions
    // already opened are released as the vector leaves scope, and the caller gets null with that
    // session's reason.
    for (int i = 0; i < options.Connections(); ++i) {
        auto session = ConnectOdbcSession(dsn, options.dbUser, options.dbPassword, error,
                                          options.UsesSqliteFile() ? std::string() : options.pgSchema);
        if (!session) return nullptr;
        sessions.push_back(std::move(session));
    }
    return std::make_unique<SqlSessionPool>(std::move(sessions));
}

}  // namespace svc
