// Statements over SQLite: results kept as text, lookups by index and name, the limits on
// columns, names and statement length, error codes, and reading numbers from cells.
#include <gtest/gtest.h>

#include <string>

#include "sqlite_fixture.h"

namespace {

TEST_F(SqliteTest, RowsComeBackAsTextByIndexAndByNameInAnyCase)
{
    Run("CREATE TABLE site (id INTEGER, name TEXT, note TEXT)");
    // "네이버" in code page 949: stored and read back as the same bytes.
    Run("INSERT INTO site VALUES (1, '네이버', NULL), (2, 'daum', 'x')");

    // Lookups by name ignore case: NAME, Name and ID all find their lowercase columns.
    ASSERT_EQ(CSQLManager::kRows, sql.QuerySQL("SELECT id, name, note FROM site ORDER BY id"));
    EXPECT_EQ(3, sql.GetColumCount());
    EXPECT_EQ(2, sql.GetDataCount());
    EXPECT_STREQ("1", sql.GetData(0, 0));
    EXPECT_STREQ("네이버", sql.GetData(0, "NAME"));
    EXPECT_STREQ("", sql.GetData(0, "note")) << "NULL reads as empty text";
    EXPECT_STREQ("daum", sql.GetData(1, "Name"));
    EXPECT_EQ(2, sql.GetINT(1, "ID"));

    // Out of range and unknown names give empty text, never a crash.
    for (auto [row, col] : {std::pair{-1, 0}, {2, 0}, {0, -1}, {0, 3}}) EXPECT_STREQ("", sql.GetData(row, col));
    EXPECT_STREQ("", sql.GetData(0, "missing"));
    // The cast picks the overload that takes a name over the one that takes an index.
    EXPECT_STREQ("", sql.GetData(0, static_cast<const char*>(nullptr)));
}

TEST_F(SqliteTest, EmptyResultIsZeroWithTheColumnNamesKnown)
{
    Run("CREATE TABLE site (id INTEGER, name TEXT)");
    ASSERT_EQ(CSQLManager::kNoRows, sql.QuerySQL("SELECT id, name FROM site"));
    EXPECT_EQ(2, sql.GetColumCount());
    EXPECT_EQ(0, sql.GetDataCount());
    // Row 0 does not exist here, so even a known column name reads as empty text.
    EXPECT_STREQ("", sql.GetData(0, "name"));
}

TEST_F(SqliteTest, StatementsWithoutResultSetReturnOne)
{
    Run("CREATE TABLE t (v INTEGER)");
    // An UPDATE that touches no row still reports kRows.
    EXPECT_EQ(CSQLManager::kRows, sql.QuerySQL("UPDATE t SET v = 1 WHERE v = 2")) << "no row touched";
    EXPECT_EQ(CSQLManager::kRows, sql.QuerySQL("INSERT INTO t VALUES (5)"));
    // A statement without a result set leaves no columns and no rows.
    EXPECT_EQ(0, sql.GetColumCount());
    EXPECT_EQ(0, sql.GetDataCount());
}

TEST_F(SqliteTest, FailuresGiveTheirCodesAndLeaveNoStaleResult)
{
    Run("CREATE TABLE t (v INTEGER)");
    Run("INSERT INTO t VALUES (7)");
    struct Case {
        const char* statement;
        int expected;
    };
    // Empty text and a null pointer both give kEmptyStatement. A syntax error and an unknown table
    // both give kStatementError.
    for (const Case& c : {Case{"", CSQLManager::kEmptyStatement}, Case{nullptr, CSQLManager::kEmptyStatement},
                          Case{"SELEKT v FROM t", CSQLManager::kStatementError},
                          Case{"SELECT nothing FROM missing_table", CSQLManager::kStatementError}}) {
        // Each case starts from a good result, so the checks below show that the failure cleared
        // it rather than leaving the old row readable.
        ASSERT_EQ(CSQLManager::kRows, sql.QuerySQL("SELECT v FROM t"));
        EXPECT_EQ(c.expected, sql.QuerySQL(c.statement)) << (c.statement ? c.statement : "(null)");
        EXPECT_EQ(0, sql.GetColumCount());
        EXPECT_STREQ("", sql.GetData(0, 0));
    }
    // The connection still serves statements after the failures.
    ASSERT_EQ(CSQLManager::kRows, sql.QuerySQL("SELECT v FROM t"));
    EXPECT_STREQ("7", sql.GetData(0, "v"));
}

TEST(SqlManagerWithoutConnection, EmptyTextComesBeforeTheConnectionCheck)
{
    CSQLManager sql;
    EXPECT_EQ(CSQLManager::kEmptyStatement, sql.QuerySQL(""));
    EXPECT_EQ(CSQLManager::kNotConnected, sql.QuerySQL("SELECT 1"));
    long ret = 5;
    // ret is zeroed even when the call is refused.
    EXPECT_EQ(CSQLManager::kNotConnected, sql.QuerySPSQL(ret, "f(?)"));
    EXPECT_EQ(0, ret);

    CDBConnection never;
    sql.SetConnection(&never);
    // A connection object that never connected counts as not connected, the same as having none.
    EXPECT_EQ(CSQLManager::kNotConnected, sql.QuerySQL("SELECT 1"));
}

TEST_F(SqliteTest, ColumnsBeyond256AreCut)
{
    std::string select = "SELECT 1 AS c1";
    // Builds 257 columns, c1 to c257, each holding its own number. So index 255 holds 256, and the
    // 257th column is dropped.
    for (int i = 2; i <= 257; ++i) select += ", " + std::to_string(i) + " AS c" + std::to_string(i);
    ASSERT_EQ(CSQLManager::kRows, sql.QuerySQL(select.c_str())) << sql.GetLastError();
    EXPECT_EQ(256, sql.GetColumCount());
    EXPECT_STREQ("256", sql.GetData(0, 255));
    EXPECT_STREQ("256", sql.GetData(0, "C256"));
    EXPECT_STREQ("", sql.GetData(0, 256));
    EXPECT_STREQ("", sql.GetData(0, "c257"));
}

TEST_F(SqliteTest, ColumnNamesAreCutTo63BytesOnACharacterBoundary)
{
    const std::string ascii(70, 'a');
    // 62 ASCII bytes and then a double-byte character: cutting at 63 would split it.
    const std::string mixed = std::string(62, 'b') + "가";
    const std::string select = "SELECT 1 AS \"" + ascii + "\", 2 AS \"" + mixed + "\"";
    ASSERT_EQ(CSQLManager::kRows, sql.QuerySQL(select.c_str())) << sql.GetLastError();
    // The 70-byte name keeps only its first 63 bytes.
    EXPECT_STREQ("1", sql.GetData(0, std::string(63, 'a').c_str()));
    // Only the 62 b's remain, because the character after them would straddle byte 63 and is
    // dropped whole. Lookup by B finds them because case is ignored.
    EXPECT_STREQ("2", sql.GetData(0, std::string(62, 'B').c_str()));
    EXPECT_STREQ("", sql.GetData(0, ascii.c_str())) << "the full name is not kept";
}

TEST_F(SqliteTest, LongValuesComeBackWhole)
{
    // Longer than any size the driver reports for the column, and than one read piece.
    Run("CREATE TABLE t (v VARCHAR(10))");
    const std::string value(10000, 'v');
    // SQLite keeps the whole 3000 bytes despite VARCHAR(10), and the concatenation below yields a
    // 10000-byte value.
    ASSERT_EQ(CSQLManager::kRows, sql.QuerySQLFormat("INSERT INTO t VALUES ('%s')", std::string(3000, 'v').c_str()));
    ASSERT_EQ(CSQLManager::kRows, sql.QuerySQL(("SELECT v, v || '" + std::string(7000, 'v') + "' AS w FROM t").c_str()))
        << sql.GetLastError();
    EXPECT_EQ(std::string(3000, 'v'), sql.GetData(0, "v"));
    EXPECT_EQ(value, sql.GetData(0, "w"));
}

TEST_F(SqliteTest, FormattedStatementsOverTheBufferAreRefusedAndNothingRuns)
{
    Run("CREATE TABLE t (v TEXT)");
    // "INSERT INTO t VALUES ('')" is 25 bytes; the value fills the rest.
    constexpr int kFill = CSQLManager::kMaxStatement;
    // With fits, the statement is exactly kMaxStatement bytes; over adds one byte. The message
    // below puts that limit at 4095.
    const std::string fits(kFill - 25, 'x');
    const std::string over(kFill - 25 + 1, 'x');
    EXPECT_EQ(CSQLManager::kRows, sql.QuerySQLFormat("INSERT INTO t VALUES ('%s')", fits.c_str()))
        << "exactly 4095 bytes run";
    ASSERT_EQ(CSQLManager::kRows, sql.QuerySQL("SELECT v FROM t"));
    EXPECT_EQ(CSQLManager::kStatementTooLong, sql.QuerySQLFormat("INSERT INTO t VALUES ('%s')", over.c_str()));
    EXPECT_EQ(0, sql.GetDataCount()) << "the earlier result is gone";

    long ret = 9;
    // The 4096-byte value alone exceeds the limit, so the call is refused before it runs and ret
    // is zeroed.
    EXPECT_EQ(CSQLManager::kStatementTooLong, sql.QuerySPSQLFormat(ret, "f('%s')", std::string(4096, 'y').c_str()));
    EXPECT_EQ(0, ret);

    // A single row shows that the refused insert never ran.
    ASSERT_EQ(CSQLManager::kRows, sql.QuerySQL("SELECT count(*) AS n FROM t"));
    EXPECT_EQ(1, sql.GetINT(0, "n"));
}

TEST_F(SqliteTest, NumbersAreReadUpToTheFirstOtherCharacter)
{
    struct Case {
        const char* text;
        int asInt;
        std::uint32_t asDword;
    };
    // Leading blanks are skipped and one sign is allowed, so '+8kg' gives 8 and '- 5' gives 0.
    // Ints clamp to their extremes. As an unsigned 32-bit value, -17 wraps to 4294967279 (2^32 -
    // 17), -4294967295 wraps to 1, and overflow gives 4294967295.
    const Case cases[] = {
        {"42", 42, 42u},
        {"  \t-17", -17, 4294967279u},
        {"+8kg", 8, 8u},
        {"abc", 0, 0u},
        {"", 0, 0u},
        {"- 5", 0, 0u},
        {"4294967295", 2147483647, 4294967295u},
        {"99999999999999999999", 2147483647, 4294967295u},
        {"-99999999999", -2147483647 - 1, 4294967295u},
        {"-4294967295", -2147483647 - 1, 1u},
    };
    Run("CREATE TABLE n (v TEXT)");
    for (const Case& c : cases) {
        // Each case starts from an empty table, so row 0 holds only its own text.
        Run("DELETE FROM n");
        ASSERT_EQ(CSQLManager::kRows, sql.QuerySQLFormat("INSERT INTO n VALUES ('%s')", c.text));
        ASSERT_EQ(CSQLManager::kRows, sql.QuerySQL("SELECT v FROM n"));
        EXPECT_EQ(c.asInt, sql.GetINT(0, 0)) << "'" << c.text << "'";
        EXPECT_EQ(c.asInt, sql.GetINT(0, "V")) << "'" << c.text << "'";
        EXPECT_EQ(c.asDword, sql.GetDWORD(0, 0)) << "'" << c.text << "'";
        EXPECT_EQ(c.asDword, sql.GetDWORD(0, "v")) << "'" << c.text << "'";
    }
}

TEST_F(SqliteTest, SqliteHasNoProceduresAndSaysSoWithAStatementError)
{
    long ret = 3;
    // SQLite has no procedures, so the call fails as a statement error, ret is zeroed and no
    // outputs remain.
    EXPECT_EQ(CSQLManager::kStatementError, sql.QuerySPSQL(ret, "f(?, ?)")) << sql.GetLastError();
    EXPECT_EQ(0, ret);
    EXPECT_EQ(0, sql.GetOutputCount());
    EXPECT_STREQ("", sql.GetOutput(0));
}

}  // namespace
