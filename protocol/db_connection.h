// CDBConnection: one ODBC connection to a data source given by name, user and password, shared
// by any number of CSQLManager objects whose statements it serialises with its ownership mutex.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

#include "protocol/db_operation_gate.h"
#include "protocol/db_ownership_lock.h"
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
    // another thread still holds the connection after the ownership wait (the handles must
    // outlive it).
    int DisconnectDB();
    int IsConnected();
    std::uint32_t GetContext();
    // The ODBC connection handle (an SQLHDBC), null when not connected.
    void* GetDBHandle();

    // Statement ownership, as the system's mutex: waits up to 5000 ms; 1 when obtained. The
    // owning thread obtains it again at once and releases it once per GetOwnerShip; a release
    // from a thread that does not own it changes nothing.
    int GetOwnerShip();
    void FreeOwnerShip();

    // "<SQLSTATE> <message>" of the last refused connect; empty after a successful one.
    std::string GetLastError();

protected:
    // Waits in milliseconds. Tests shorten them; the defaults are the real ones.
    struct Timings {
        int operationWaitMs = 1000;  // a connect or disconnect waits for a running one
        int ownershipWaitMs = 5000;  // a statement or a disconnect waits for the ownership
    };
    void SetTimings(const Timings& timings);
    Timings GetTimings() const;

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
    DBOwnershipLock m_OwnerShip;
    std::atomic<int> m_nOperationWaitMs{1000};  // the defaults of Timings
    std::atomic<int> m_nOwnershipWaitMs{5000};
    DBOperationGate m_Gate;
    std::mutex m_ErrorLock;
    std::string m_strLastError;
};
