// CSQLManager: runs one statement at a time over a shared CDBConnection and keeps the whole
// result in memory as text, or calls a stored procedure with a return value and text output
// parameters. One thread at a time uses an object; the connection serialises the objects.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "framework/cp949.h"
#include "protocol/zoksmp_api.h"

class CDBConnection;

class ZOKSMP_API CSQLManager {
public:
    // Results of the query operations. (Enumerators, not static data: a class imported from
    // a DLL has no importable constants.)
    enum Result : int {
        kRows = 1,                  // rows read, or a statement without result set
        kNoRows = 0,                // an empty result set (column names still known)
        kNotConnected = -2,         // no connection, a connection-class SQLSTATE, or a dead link
        kEmptyStatement = -3,
        kStatementError = -4,       // any other SQLSTATE
        kStatementTooLong = -5,     // formatted text over kMaxStatement bytes: refused, nothing runs
        kOwnershipTimeout = -2001,  // another thread owned the connection for the whole wait (5 s)
    };

    enum Limit : int {
        kMaxColumns = 256,          // further columns are cut
        kMaxColumnName = 63,        // bytes, never splitting a double-byte character
        kMaxOutput = 250,           // bytes of one output parameter
        kMaxStatement = 4095,       // bytes after formatting
    };

    CSQLManager();
    virtual ~CSQLManager();
    CSQLManager(const CSQLManager&) = delete;
    CSQLManager& operator=(const CSQLManager&) = delete;

    // The connection is not owned.
    void SetConnection(CDBConnection* connection);

    int QuerySQL(const char* sql);
    int QuerySQLFormat(const char* format, ...) FW_PRINTF_FORMAT(2, 3);
    // Runs "{?=call <call>}": the procedure's value goes to `ret` (0 first); every "?" of
    // `call` is an input/output text parameter (sent empty), readable with GetOutput until the
    // next query or Reset. 1 or a negative code.
    int QuerySPSQL(long& ret, const char* call);
    int QuerySPSQLFormat(long& ret, const char* format, ...) FW_PRINTF_FORMAT(3, 4);

    int GetColumCount();
    int GetDataCount();
    // The cell's text; "" when the row or column is out of range or the name unknown. Column
    // names match ignoring case. Valid until the next query or Reset.
    const char* GetData(int row, int col);
    const char* GetData(int row, const char* colName);
    // The cell's decimal value: leading white space and a sign allowed, digits up to the first
    // other character, 0 when there are none. GetINT saturates beyond the int range; GetDWORD
    // reads as strtoul does with 32 bits (a negative value modulo 2^32, the maximum beyond).
    int GetINT(int row, int col);
    int GetINT(int row, const char* colName);
    std::uint32_t GetDWORD(int row, int col);
    std::uint32_t GetDWORD(int row, const char* colName);

    int GetOutputCount();
    // "" when out of range.
    const char* GetOutput(int index);

    // Frees the statement, the rows and the outputs; zeroes counts, names and sizes.
    void Reset();

    // "<step>: <SQLSTATE> <message>" of the last failed step; empty after a success.
    const std::string& GetLastError() const { return m_strLastError; }

protected:
    // Index of the first column whose name equals `colName` ignoring case, or -1.
    int FindColIndex(const char* colName);
    // 1 for success, success-with-info and no-data; otherwise reads the statement's first
    // diagnostic record: -2 for "01002", "08..." and "IM..." states or when the driver reports
    // the connection dead, -4 for any other.
    int SQLErrorHandler(int code, const char* step);

private:
    // Checks, ownership and a fresh statement for QuerySQL and QuerySPSQL: 1, or the code to
    // return (nothing left held).
    int BeginStatement(const char* text);
    // Frees the statement and releases the ownership taken by BeginStatement.
    void EndStatement();
    int FailStatement(int code);
    int ReadResult();
    int ReadCell(int col, std::string& value);
    const std::string* Cell(int row, int col) const;

    CDBConnection* m_pConnection = nullptr;
    void* m_hStmt = nullptr;
    std::int16_t m_nColCount = 0;
    int m_nRowCount = 0;
    std::vector<std::string> m_arColName;
    std::vector<long> m_arColSize;
    std::vector<std::vector<std::string>> m_arRows;
    std::vector<std::string> m_arOutput;
    int m_nOutputCount = 0;
    std::string m_strLastError;
};
