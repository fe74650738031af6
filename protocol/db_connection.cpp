// The ODBC connection: environment and connection handles, the connect/disconnect exclusion
// and the statement ownership shared by the CSQLManager objects that use the connection.
#include "protocol/db_connection.h"

#include "odbc_api.h"

#include <chrono>

namespace {

// Sets SQL_ATTR_LOGIN_TIMEOUT to 5 seconds for each connect.
constexpr SQLULEN kLoginTimeoutSeconds = 5;

// The ODBC prototypes take a non-const SQLCHAR*, so the const of the string's buffer is cast away
// for these input arguments.
SQLCHAR* Text(const std::string& s) { return reinterpret_cast<SQLCHAR*>(const_cast<char*>(s.c_str())); }

std::string FirstDiagnostic(SQLSMALLINT type, SQLHANDLE handle)
{
    SQLCHAR state[6] = {};
    SQLINTEGER native = 0;
    SQLCHAR message[512] = {};
    SQLSMALLINT length = 0;
    // Only the first diagnostic record is read; the 6-byte state holds the five-character SQLSTATE
    // and its terminator.
    const SQLRETURN rc = SQLGetDiagRec(type, handle, 1, state, &native, message, sizeof message, &length);
    // A fixed placeholder stands in when no record can be read.
    if (!SQL_SUCCEEDED(rc)) return "?????";
    return std::string(reinterpret_cast<char*>(state)) + " " + reinterpret_cast<char*>(message);
}

}  // namespace

CDBConnection::CDBConnection() = default;

CDBConnection::~CDBConnection() { Disconnect(true); }

int CDBConnection::ConnectDB(const char* dsn, const char* user, const char* password, std::uint32_t context)
{
    // A non-zero context is stored even when already connected; 0 keeps the previous one.
    if (context != 0) m_dwContext = context;
    if (m_bConnected) return 1;
    // Waits at most m_nOperationWaitMs for the gate and returns 0 on timeout, leaving
    // m_strLastError unchanged.
    if (!m_Gate.Enter(DBOperationGate::Connect, std::chrono::milliseconds(m_nOperationWaitMs))) return 0;
    // Another thread may have connected while this one waited.
    if (m_bConnected) {
        m_Gate.Leave(DBOperationGate::Connect);
        return 1;
    }
    // Credentials are replaced only when all three are given, so ConnectDB(nullptr, nullptr,
    // nullptr) reconnects with the last ones.
    if (dsn && user && password) {
        m_strDSN = dsn;
        m_strUser = user;
        m_strPassword = password;
    }

    int result = 0;
    SQLHENV env = SQL_NULL_HENV;
    if (SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env))) {
        // Handles are stored as soon as they exist, so SQLConnErrorHandler reads diagnostics from
        // them and ReleaseHandles frees them on failure.
        m_hEnv = env;
        SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
        SQLHDBC dbc = SQL_NULL_HDBC;
        if (SQLConnErrorHandler(SQLAllocHandle(SQL_HANDLE_DBC, env, &dbc)) == 1) {
            m_hDBC = dbc;
            SQLSetConnectAttr(dbc, SQL_ATTR_LOGIN_TIMEOUT, reinterpret_cast<SQLPOINTER>(kLoginTimeoutSeconds), 0);
            const SQLRETURN rc = SQLConnect(dbc, Text(m_strDSN), SQL_NTS, Text(m_strUser), SQL_NTS,
                                            Text(m_strPassword), SQL_NTS);
            result = SQLConnErrorHandler(rc) == 1 ? 1 : 0;
        }
    } else {
        std::lock_guard lock(m_ErrorLock);
        m_strLastError = "no ODBC environment";
    }

    // A successful connect clears the last error; on failure, every allocated handle is freed and
    // m_bConnected stays 0.
    if (result == 1) {
        std::lock_guard lock(m_ErrorLock);
        m_strLastError.clear();
        m_bConnected = 1;
    } else {
        ReleaseHandles();
    }
    m_Gate.Leave(DBOperationGate::Connect);
    return result;
}

int CDBConnection::DisconnectDB() { return Disconnect(false); }

int CDBConnection::Disconnect(bool waitForever)
{
    if (!m_bConnected) return 0;
    // The destructor waits without limit for the gate and the ownership; DisconnectDB gives up
    // after the configured waits and returns 0.
    if (waitForever) {
        m_Gate.EnterAlways(DBOperationGate::Disconnect);
    } else if (!m_Gate.Enter(DBOperationGate::Disconnect, std::chrono::milliseconds(m_nOperationWaitMs))) {
        return 0;
    }
    int result = 0;
    // Statements run under the ownership; disconnecting frees their handles, so wait for the
    // running one to end instead of pulling the connection from under it.
    const bool owned = waitForever ? (m_OwnerShip.Lock(), true) : m_OwnerShip.TryLockFor(std::chrono::milliseconds(m_nOwnershipWaitMs));
    if (owned) {
        // Checked again under the ownership, since another disconnect may have run while this one
        // waited.
        if (m_bConnected) {
            m_bConnected = 0;
            SQLDisconnect(m_hDBC.load());
            ReleaseHandles();
            result = 1;
        }
        m_OwnerShip.Unlock();
    }
    m_Gate.Leave(DBOperationGate::Disconnect);
    return result;
}

void CDBConnection::ReleaseHandles()
{
    // The connection handle is freed before the environment it was allocated from, and it is
    // cleared first so GetDBHandle no longer returns it.
    if (void* dbc = m_hDBC.exchange(nullptr)) SQLFreeHandle(SQL_HANDLE_DBC, dbc);
    if (m_hEnv) SQLFreeHandle(SQL_HANDLE_ENV, m_hEnv);
    m_hEnv = nullptr;
}

int CDBConnection::IsConnected() { return m_bConnected; }

std::uint32_t CDBConnection::GetContext() { return m_dwContext; }

void* CDBConnection::GetDBHandle() { return m_bConnected ? m_hDBC.load() : nullptr; }

int CDBConnection::GetOwnerShip()
{
    // 1 means the caller now holds the ownership and must call FreeOwnerShip; while it is held,
    // Disconnect waits for it or gives up.
    return m_OwnerShip.TryLockFor(std::chrono::milliseconds(m_nOwnershipWaitMs)) ? 1 : 0;
}

void CDBConnection::FreeOwnerShip() { m_OwnerShip.Unlock(); }

void CDBConnection::SetTimings(const Timings& timings)
{
    m_nOperationWaitMs = timings.operationWaitMs;
    m_nOwnershipWaitMs = timings.ownershipWaitMs;
}

CDBConnection::Timings CDBConnection::GetTimings() const { return {m_nOperationWaitMs, m_nOwnershipWaitMs}; }

std::string CDBConnection::GetLastError()
{
    std::lock_guard lock(m_ErrorLock);
    return m_strLastError;
}

int CDBConnection::SQLConnErrorHandler(int code)
{
    if (code == SQL_SUCCESS || code == SQL_SUCCESS_WITH_INFO) return 1;
    void* dbc = m_hDBC.load();
    // The diagnostic comes from the connection handle once one exists, and from the environment
    // otherwise; every code other than the two successes returns -1.
    std::string diagnostic = dbc ? FirstDiagnostic(SQL_HANDLE_DBC, dbc) : FirstDiagnostic(SQL_HANDLE_ENV, m_hEnv);
    std::lock_guard lock(m_ErrorLock);
    m_strLastError = std::move(diagnostic);
    return -1;
}
