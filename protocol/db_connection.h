// CDBConnection: one ODBC connection to a data source given by name, user and password, shared
// by any number of CSQLManager objects whose statements it serialises with its ownership mutex.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

#include "protocol/db_operation_gate.h"
#include "protocol/db_timed_lock.h"
#include "protocol/zoksmp_api.h"

class ZOKSMP_API CDBConnection {
public:
    CDBConnection();
    // Disconnects, waiting for a connect or disconnect still running on another thread.
    ~CDBConnection();
    CDBConnection(const CDBConnection&) = delete;
    CDBConnection& operator=(const CDBConnection&) = delete;

    // 1 when connected (at once when already connected); 0 when the data source refuses, or
    // when a connect or disconnect of another thread is still running after about a second.
    // A non-zero context replaces the stored one. With any of the three strings missing the
    // ones of the last connect are used again. Login time-out 5 s.
    int ConnectDB(const char* dsn, const char* user, const char* password, std::uint32_t context);
    // 1 when the connection was closed and its handles released; 0 when not connected, when
    // another connect or disconnect is still running after a second, or when a statement of
    // another thread still holds the connection after 5 s (the handles must outlive it).
    int DisconnectDB();
    int IsConnected();
    std::uint32_t GetContext();
    // The ODBC connection handle (an SQLHDBC), null when not connected.
    void* GetDBHandle();

    // Statement ownership: waits up to 5000 ms; 1 when obtained. Not recursive; releasing
    // without holding it changes nothing.
    int GetOwnerShip();
    void FreeOwnerShip();

    // "<SQLSTATE> <message>" of the last refused connect; empty after a successful one.
    std::string GetLastError();

protected:
    // 1 for success and success-with-info; otherwise keeps the connection's first diagnostic
    // record (see GetLastError) and returns -1.
    int SQLConnErrorHandler(int code);

private:
    int Disconnect(bool waitForever);
    void ReleaseHandles();

    std::string m_strDSN;
    std::string m_strUser;
    std::string m_strPassword;
    std::atomic<void*> m_hDBC{nullptr};
    void* m_hEnv = nullptr;
    std::atomic<std::uint32_t> m_dwContext{0};
    std::atomic<int> m_bConnected{0};
    DBTimedLock m_OwnerShip;
    DBOperationGate m_Gate;
    std::mutex m_ErrorLock;
    std::string m_strLastError;
};
