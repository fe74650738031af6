// Statements over a shared ODBC connection, their results kept in memory as text, and stored
// procedure calls with a return value and text output parameters.
#include "protocol/sql_manager.h"

#include "odbc_api.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <limits>

#include "protocol/db_connection.h"

namespace {

// Each statement gets this query timeout, set right after its handle is allocated.
constexpr SQLULEN kQueryTimeoutSeconds = 5;
// One output parameter's bound buffer: kMaxOutput bytes of text plus the terminating NUL, 251
// bytes in all.
constexpr int kOutputBufferSize = CSQLManager::kMaxOutput + 1;
// Returned for out-of-range reads, so callers never receive a null pointer.
const char kEmpty[] = "";

// ODBC calls take non-const SQLCHAR pointers; the text is only read.
SQLCHAR* Text(const char* s) { return reinterpret_cast<SQLCHAR*>(const_cast<char*>(s)); }

// Magnitude of the leading decimal number (white space and sign allowed), saturated at 2^32
// (anything above 2^32 - 1 is out of every range here), and whether it was negative.
std::uint64_t ParseDecimal(const char* s, bool& negative)
{
    while (*s == ' ' || (*s >= '\t' && *s <= '\r')) ++s;
    negative = *s == '-';
    if (*s == '-' || *s == '+') ++s;
    constexpr std::uint64_t limit = std::uint64_t{1} << 32;
    std::uint64_t value = 0;
    // Saturating keeps value at most 2^32, so value * 10 + 9 never overflows 64 bits. For example,
    // "99999999999" reaches 4294967296 at its tenth digit and stays there.
    for (; *s >= '0' && *s <= '9'; ++s) value = std::min(limit, value * 10 + static_cast<unsigned>(*s - '0'));
    return value;
}

// Applies the sign to the saturated magnitude and clamps to int. "-5000000000" gives magnitude
// 2^32, then value -4294967296, then INT_MIN; "  +42x" gives 42.
int ToInt(const char* s)
{
    bool negative = false;
    const auto magnitude = static_cast<std::int64_t>(ParseDecimal(s, negative));
    const std::int64_t value = negative ? -magnitude : magnitude;
    return static_cast<int>(std::clamp<std::int64_t>(value, std::numeric_limits<int>::min(),
                                                     std::numeric_limits<int>::max()));
}

// As strtoul with a 32-bit unsigned long: a negative value is taken modulo 2^32, and beyond
// the range in either direction the result is the maximum.
std::uint32_t ToDword(const char* s)
{
    bool negative = false;
    const std::uint64_t magnitude = ParseDecimal(s, negative);
    // The saturated magnitude 2^32 returns the maximum whatever the sign. Anything smaller that is
    // negative wraps: "-1" gives 0 - 1 = 4294967295.
    if (magnitude > std::numeric_limits<std::uint32_t>::max()) return std::numeric_limits<std::uint32_t>::max();
    const auto value = static_cast<std::uint32_t>(magnitude);
    return negative ? 0u - value : value;
}

// Reads only the first diagnostic record: a five-character SQLSTATE plus NUL, and up to 511
// message bytes. With no handle or no record the state is left empty, which the connection-class
// test never matches.
std::string FirstDiagnostic(SQLSMALLINT type, SQLHANDLE handle, std::string& state)
{
    SQLCHAR stateText[6] = {};
    SQLINTEGER native = 0;
    SQLCHAR message[512] = {};
    SQLSMALLINT length = 0;
    if (!handle || !SQL_SUCCEEDED(SQLGetDiagRec(type, handle, 1, stateText, &native, message, sizeof message, &length))) {
        state.clear();
        return "no diagnostic";
    }
    state = reinterpret_cast<char*>(stateText);
    return state + " " + reinterpret_cast<char*>(message);
}

// Connection-class states: the link or the driver manager, not the statement, failed.
bool IsConnectionState(const std::string& state)
{
    // rfind with position 0 is a prefix test, so "08S01" and "IM002" both match.
    return state == "01002" || state.rfind("08", 0) == 0 || state.rfind("IM", 0) == 0;
}

// The driver's own word that the link is gone. A session ended by the server reports its
// reason (PostgreSQL: 57P01) rather than a connection state on the statement that finds out.
bool IsConnectionDead(SQLHDBC dbc)
{
    // Starts at false, so a driver that cannot report the attribute counts as alive.
    SQLUINTEGER dead = SQL_CD_FALSE;
    const SQLRETURN rc = SQLGetConnectAttr(dbc, SQL_ATTR_CONNECTION_DEAD, &dead, 0, nullptr);
    return SQL_SUCCEEDED(rc) && dead == SQL_CD_TRUE;
}

// Formats into a buffer of CSQLManager::kMaxStatement + 1 bytes: the full length of the text
// (above kMaxStatement when it did not fit), or -1 without a format.
int FormatStatement(char* out, const char* format, std::va_list args)
{
    // vsnprintf returns the length the whole text needs, so 5000 bytes of output give 5000, which
    // the callers refuse as too long. A null format gives -1, which they pass on as a null
    // statement and so as kEmptyStatement.
    return format ? std::vsnprintf(out, CSQLManager::kMaxStatement + 1, format, args) : -1;
}

}  // namespace

CSQLManager::CSQLManager() = default;

CSQLManager::~CSQLManager() { Reset(); }

void CSQLManager::SetConnection(CDBConnection* connection) { m_pConnection = connection; }

void CSQLManager::Reset()
{
    // A statement only lives inside one query, under the connection's ownership; this frees
    // one left behind all the same.
    if (m_hStmt && m_pConnection && m_pConnection->IsConnected()) SQLFreeHandle(SQL_HANDLE_STMT, m_hStmt);
    m_hStmt = nullptr;
    m_nColCount = 0;
    m_nRowCount = 0;
    m_arColName.clear();
    m_arColSize.clear();
    m_arRows.clear();
    m_arOutput.clear();
    m_nOutputCount = 0;
}

// Reset comes first so an earlier result is gone even when this call fails. The checks run in
// order: empty text, connection, ownership, connection again, then the handle. A failed allocation
// reads its diagnostic from the connection handle, the only handle there is. It counts as a lost
// connection when its state or the driver says so.
int CSQLManager::BeginStatement(const char* text)
{
    Reset();
    m_strLastError.clear();
    if (!text || !*text) return kEmptyStatement;
    if (!m_pConnection || !m_pConnection->IsConnected()) return kNotConnected;
    if (!m_pConnection->GetOwnerShip()) {
        m_strLastError = "connection ownership not obtained";
        return kOwnershipTimeout;
    }
    // A disconnect waits for the ownership, so the connection stays up from here on.
    if (!m_pConnection->IsConnected()) {
        m_pConnection->FreeOwnerShip();
        return kNotConnected;
    }
    SQLHSTMT stmt = SQL_NULL_HSTMT;
    const SQLRETURN rc = SQLAllocHandle(SQL_HANDLE_STMT, m_pConnection->GetDBHandle(), &stmt);
    if (!SQL_SUCCEEDED(rc)) {
        std::string state;
        m_strLastError = "SQLAllocHandle: " + FirstDiagnostic(SQL_HANDLE_DBC, m_pConnection->GetDBHandle(), state);
        const bool lost = IsConnectionState(state) || IsConnectionDead(m_pConnection->GetDBHandle());
        m_pConnection->FreeOwnerShip();
        return lost ? kNotConnected : kStatementError;
    }
    m_hStmt = stmt;
    SQLSetStmtAttr(stmt, SQL_ATTR_QUERY_TIMEOUT, reinterpret_cast<SQLPOINTER>(kQueryTimeoutSeconds), 0);
    return 1;
}

// Needs a successful BeginStatement: it uses m_pConnection and gives back the ownership taken
// there.
void CSQLManager::EndStatement()
{
    SQLFreeHandle(SQL_HANDLE_STMT, m_hStmt);
    m_hStmt = nullptr;
    m_pConnection->FreeOwnerShip();
}

// Releases the statement and the ownership, then drops any columns and rows already read so that a
// failed query shows none. The error text stays for GetLastError.
int CSQLManager::FailStatement(int code)
{
    EndStatement();
    const std::string error = m_strLastError;
    Reset();
    m_strLastError = error;
    return code;
}

// SQL_NO_DATA counts as success here; callers test for it first where it ends a loop or a
// statement.
int CSQLManager::SQLErrorHandler(int code, const char* step)
{
    if (code == SQL_SUCCESS || code == SQL_SUCCESS_WITH_INFO || code == SQL_NO_DATA) return 1;
    std::string state;
    m_strLastError = std::string(step) + ": " + FirstDiagnostic(SQL_HANDLE_STMT, m_hStmt, state);
    if (IsConnectionState(state) || IsConnectionDead(m_pConnection->GetDBHandle())) return kNotConnected;
    return kStatementError;
}

int CSQLManager::QuerySQL(const char* sql)
{
    const int begun = BeginStatement(sql);
    if (begun != 1) return begun;
    const SQLRETURN rc = SQLExecDirect(m_hStmt, Text(sql), SQL_NTS);
    if (rc == SQL_NO_DATA) {  // a change that touched no row
        EndStatement();
        return kRows;
    }
    const int code = SQLErrorHandler(rc, "SQLExecDirect");
    if (code != 1) return FailStatement(code);
    // ReadResult ends the statement on every path, through EndStatement or FailStatement.
    return ReadResult();
}

int CSQLManager::ReadResult()
{
    SQLSMALLINT columns = 0;
    int code = SQLErrorHandler(SQLNumResultCols(m_hStmt, &columns), "SQLNumResultCols");
    if (code != 1) return FailStatement(code);
    // A statement without a result set, such as an insert or an update, reports kRows, not
    // kNoRows.
    if (columns <= 0) {
        EndStatement();
        return kRows;
    }
    // Columns beyond kMaxColumns are neither described nor read.
    m_nColCount = static_cast<std::int16_t>(std::min<int>(columns, kMaxColumns));
    m_arColName.resize(m_nColCount);
    m_arColSize.resize(m_nColCount);
    for (int col = 0; col < m_nColCount; ++col) {
        std::string name(256, '\0');
        SQLSMALLINT nameLength = 0, type = 0, digits = 0, nullable = 0;
        SQLULEN size = 0;
        code = SQLErrorHandler(SQLDescribeCol(m_hStmt, static_cast<SQLUSMALLINT>(col + 1), Text(name.data()),
                                              static_cast<SQLSMALLINT>(name.size()), &nameLength, &type, &size,
                                              &digits, &nullable),
                               "SQLDescribeCol");
        if (code != 1) return FailStatement(code);
        // nameLength is the full length even when the buffer cut the name, so it is clamped to the
        // 255 bytes held. A 300-byte name keeps 255 bytes before being cut to kMaxColumnName.
        name.resize(std::clamp<int>(nameLength, 0, static_cast<int>(name.size()) - 1));
        m_arColName[col] = std::string(fw::CutToBytes(name, kMaxColumnName));
        m_arColSize[col] = static_cast<long>(size);
    }

    for (;;) {
        const SQLRETURN rc = SQLFetch(m_hStmt);
        if (rc == SQL_NO_DATA) break;
        code = SQLErrorHandler(rc, "SQLFetch");
        if (code != 1) return FailStatement(code);
        // A NULL cell stays an empty string.
        std::vector<std::string> row(m_nColCount);
        for (int col = 0; col < m_nColCount; ++col) {
            code = ReadCell(col, row[col]);
            if (code != 1) return FailStatement(code);
        }
        m_arRows.push_back(std::move(row));
        m_nRowCount = static_cast<int>(m_arRows.size());
    }
    EndStatement();
    // An empty result set still leaves the column names and sizes readable.
    return m_nRowCount > 0 ? kRows : kNoRows;
}

// Reads the whole value in pieces: the size a driver reports for a column is no bound on what
// a row holds (expressions, text columns), and a value must never come back cut.
int CSQLManager::ReadCell(int col, std::string& value)
{
    // A truncated piece holds 4095 bytes and a NUL, and indicator gives the bytes still left. For
    // a 10000-byte value, the first two calls report 10000 and 5905, both at least 4096, so 4095
    // bytes are appended each time. The third call reports 1810, appends those bytes and returns.
    char piece[4096];
    for (;;) {
        SQLLEN indicator = 0;
        const SQLRETURN rc = SQLGetData(m_hStmt, static_cast<SQLUSMALLINT>(col + 1), SQL_C_CHAR, piece,
                                        sizeof piece, &indicator);
        // SQL_NO_DATA after a piece means the value has already been read whole.
        if (rc == SQL_NO_DATA) return 1;
        const int code = SQLErrorHandler(rc, "SQLGetData");
        if (code != 1) return code;
        if (indicator == SQL_NULL_DATA) return 1;
        const bool more = rc == SQL_SUCCESS_WITH_INFO &&
                          (indicator == SQL_NO_TOTAL || indicator >= static_cast<SQLLEN>(sizeof piece));
        if (more) {
            value.append(piece, sizeof piece - 1);
        } else {
            // The length is bounded by the first NUL in the piece, so a value with an embedded NUL
            // stops there.
            value.append(piece, std::min<std::size_t>(static_cast<std::size_t>(std::max<SQLLEN>(indicator, 0)),
                                                      std::char_traits<char>::length(piece)));
            return 1;
        }
    }
}

int CSQLManager::QuerySPSQL(long& ret, const char* call)
{
    // Zeroed first, so every failure path leaves ret at 0.
    ret = 0;
    const int begun = BeginStatement(call);
    if (begun != 1) return begun;
    // For example, "proc(?, ?)" becomes "{?=call proc(?, ?)}": marker 1 is the return value, and
    // the two markers of call are 2 and 3. BeginStatement has already refused a null or empty
    // call.
    const std::string text = std::string("{?=call ") + call + "}";
    int code = SQLErrorHandler(SQLPrepare(m_hStmt, Text(text.c_str()), SQL_NTS), "SQLPrepare");
    if (code != 1) return FailStatement(code);

    // The driver writes a 32-bit SQLINTEGER, whatever the width of the caller's long.
    SQLINTEGER value = 0;
    SQLLEN valueIndicator = 0;
    code = SQLErrorHandler(SQLBindParameter(m_hStmt, 1, SQL_PARAM_OUTPUT, SQL_C_LONG, SQL_INTEGER, 10, 0, &value,
                                            0, &valueIndicator),
                           "SQLBindParameter");
    if (code != 1) return FailStatement(code);

    // Every '?' character in call counts as one output parameter, bound from parameter number 2
    // on.
    const int outputs = static_cast<int>(std::count(call, call + std::char_traits<char>::length(call), '?'));
    // Zeroed buffers with SQL_NTS indicators send each parameter as an empty string. Each buffer
    // starts kOutputBufferSize bytes after the previous one.
    std::vector<char> buffers(static_cast<std::size_t>(outputs) * kOutputBufferSize, '\0');
    std::vector<SQLLEN> indicators(outputs, SQL_NTS);
    for (int i = 0; i < outputs; ++i) {
        code = SQLErrorHandler(SQLBindParameter(m_hStmt, static_cast<SQLUSMALLINT>(i + 2), SQL_PARAM_INPUT_OUTPUT,
                                                SQL_C_CHAR, SQL_VARCHAR, kMaxOutput, 0,
                                                &buffers[static_cast<std::size_t>(i) * kOutputBufferSize],
                                                kOutputBufferSize, &indicators[i]),
                               "SQLBindParameter-2");
        if (code != 1) return FailStatement(code);
    }

    SQLRETURN rc = SQLExecute(m_hStmt);
    code = SQLErrorHandler(rc, "SQLExecute");
    if (code != 1) return FailStatement(code);
    // Output parameters are complete only once every result set has been passed.
    while (rc != SQL_NO_DATA) {
        rc = SQLMoreResults(m_hStmt);
        code = SQLErrorHandler(rc, "SQLMoreResults");
        if (code != 1) return FailStatement(code);
    }

    // A NULL return value reads as 0.
    ret = valueIndicator == SQL_NULL_DATA ? 0 : static_cast<long>(value);
    m_arOutput.resize(outputs);
    for (int i = 0; i < outputs; ++i) {
        // A NULL output stays "".
        if (indicators[i] == SQL_NULL_DATA) continue;
        const char* buffer = &buffers[static_cast<std::size_t>(i) * kOutputBufferSize];
        // Copies up to the first NUL within kMaxOutput bytes.
        m_arOutput[i].assign(buffer, std::find(buffer, buffer + kMaxOutput, '\0'));
    }
    m_nOutputCount = outputs;
    EndStatement();
    return kRows;
}

int CSQLManager::QuerySQLFormat(const char* format, ...)
{
    char statement[kMaxStatement + 1];
    std::va_list args;
    va_start(args, format);
    const int length = FormatStatement(statement, format, args);
    va_end(args);
    // Refused before anything runs; Reset drops the previous result so nothing stale stays
    // readable.
    if (length > kMaxStatement) {
        Reset();
        m_strLastError = "statement longer than " + std::to_string(kMaxStatement) + " bytes";
        return kStatementTooLong;
    }
    // A negative length, from a null format or a formatting failure, becomes a null statement,
    // which BeginStatement answers with kEmptyStatement.
    return QuerySQL(length < 0 ? nullptr : statement);
}

int CSQLManager::QuerySPSQLFormat(long& ret, const char* format, ...)
{
    char statement[kMaxStatement + 1];
    std::va_list args;
    va_start(args, format);
    const int length = FormatStatement(statement, format, args);
    va_end(args);
    if (length > kMaxStatement) {
        // The same refusal as QuerySQLFormat, with ret zeroed as QuerySPSQL would.
        ret = 0;
        Reset();
        m_strLastError = "statement longer than " + std::to_string(kMaxStatement) + " bytes";
        return kStatementTooLong;
    }
    return QuerySPSQL(ret, length < 0 ? nullptr : statement);
}

int CSQLManager::GetColumCount() { return m_nColCount; }

int CSQLManager::GetDataCount() { return m_nRowCount; }

const std::string* CSQLManager::Cell(int row, int col) const
{
    // Every cell read is bounded here; the counts are those of the last result.
    if (row < 0 || row >= m_nRowCount || col < 0 || col >= m_nColCount) return nullptr;
    return &m_arRows[row][col];
}

const char* CSQLManager::GetData(int row, int col)
{
    const std::string* cell = Cell(row, col);
    return cell ? cell->c_str() : kEmpty;
}

// An unknown name gives index -1, which Cell rejects, so the result is "".
const char* CSQLManager::GetData(int row, const char* colName) { return GetData(row, FindColIndex(colName)); }

// An out-of-range cell reads as "" and therefore as 0.
int CSQLManager::GetINT(int row, int col) { return ToInt(GetData(row, col)); }

int CSQLManager::GetINT(int row, const char* colName) { return ToInt(GetData(row, colName)); }

std::uint32_t CSQLManager::GetDWORD(int row, int col) { return ToDword(GetData(row, col)); }

std::uint32_t CSQLManager::GetDWORD(int row, const char* colName) { return ToDword(GetData(row, colName)); }

int CSQLManager::GetOutputCount() { return m_nOutputCount; }

const char* CSQLManager::GetOutput(int index)
{
    // Outputs stay readable until the next query or Reset, both of which clear them.
    return index >= 0 && index < m_nOutputCount ? m_arOutput[index].c_str() : kEmpty;
}

int CSQLManager::FindColIndex(const char* colName)
{
    // A null name matches no column.
    if (!colName) return -1;
    // When names repeat, the first matching column wins.
    for (int col = 0; col < m_nColCount; ++col)
        if (fw::EqualsNoCase(m_arColName[col], colName)) return col;
    return -1;
}
