// The CP949 text helpers: case rules must step over double-byte characters whose trail
// byte looks like an ASCII letter ("갂" is B0 41 - trail byte 'A').
#include "framework/cp949.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// "가" (B0 A1) has a high trail byte; "갂" (B0 41) and "갛" (B0 5A) have trail bytes 'A' and 'Z'.
const std::string kGa = "\xB0\xA1";
const std::string kTrailA = "\xB0\x41";
const std::string kTrailZ = "\xB0\x5A";

TEST(Cp949ToLower, LowersOnlySingleByteLetters)
{
    struct Case {
        std::string in, out;
    } cases[] = {
        {"ABC xyz 123", "abc xyz 123"},
        {kTrailA, kTrailA},
        {"X" + kTrailA + "Y", "x" + kTrailA + "y"},
        {kTrailZ + kTrailA + "Q", kTrailZ + kTrailA + "q"},
        {"\xB0", "\xB0"},              // a lone lead byte at the end
        {"A\xB0", "a\xB0"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(fw::ToLower(c.in), c.out) << c.in;
}

TEST(Cp949ToLower, ReallyKoreanLiteralsAreCp949)
{
    // The build turns UTF-8 literals into CP949: "가" must be B0 A1.
    EXPECT_EQ(std::string("가"), kGa);
    EXPECT_EQ(fw::ToLower("가A"), kGa + "a");
}

TEST(Cp949CompareNoCase, OrdersAndMatches)
{
    struct Case {
        std::string a, b;
        int sign;
    } cases[] = {
        {"Hello", "hELLO", 0},
        {"abc", "ABD", -1},
        {"abd", "ABC", 1},
        {"ab", "ABC", -1},
        {"", "", 0},
        {kTrailA, kTrailA, 0},
        // B0 41 and B0 61 are two different characters; lowering the trail byte would equate them.
        {kTrailA, "\xB0" "a", -1},
        {"\xB0" "a", kTrailA, 1},
        {kGa + "X", kGa + "x", 0},
        {kTrailA + "b", kTrailZ + "a", -1},
        {kGa, kGa + "a", -1},
    };
    for (const auto& c : cases) {
        const int r = fw::CompareNoCase(c.a, c.b);
        EXPECT_EQ((r > 0) - (r < 0), c.sign) << c.a << " vs " << c.b;
    }
    EXPECT_TRUE(fw::EqualsNoCase("Server", "SERVER"));
    EXPECT_FALSE(fw::EqualsNoCase(kTrailA, "\xB0" "a"));
}

TEST(Cp949Trim, StripsAsciiBlanksOnly)
{
    EXPECT_EQ(fw::Trim(" \t\r\n abc \v\f "), "abc");
    EXPECT_EQ(fw::Trim("   "), "");
    EXPECT_EQ(fw::Trim(""), "");
    EXPECT_EQ(fw::TrimLeft("  a b  "), "a b  ");
    EXPECT_EQ(fw::TrimRight("  a b  "), "  a b");
    // 0xA0 is a trail byte here, not a non-breaking space.
    EXPECT_EQ(fw::Trim(" \xB0\xA0 "), "\xB0\xA0");
    EXPECT_EQ(fw::RemoveSpaces(" a\tb " + kGa + " c "), "a\tb" + kGa + "c");
}

TEST(Cp949CutToBytes, NeverSplitsADoubleByteCharacter)
{
    const std::string mixed = "a" + kGa + kTrailA + "b";  // 1 + 2 + 2 + 1 bytes
    struct Case {
        std::size_t max;
        std::string out;
    } cases[] = {
        {0, ""},
        {1, "a"},
        {2, "a"},
        {3, "a" + kGa},
        {4, "a" + kGa},
        {5, "a" + kGa + kTrailA},
        {6, mixed},
        {100, mixed},
    };
    for (const auto& c : cases) EXPECT_EQ(fw::CutToBytes(mixed, c.max), c.out) << c.max;
    EXPECT_EQ(fw::CutToBytes("ab\xB0", 3), "ab\xB0");  // a lone lead byte counts as one
}

TEST(Cp949Format, FormatsShortAndLongOutput)
{
    EXPECT_EQ(fw::Format("%s=%d", "n", 42), "n=42");
    EXPECT_EQ(fw::Format("%s", ""), "");
    // Longer than the small stack buffer: the second pass must produce the whole text.
    const std::string longText(5000, 'x');
    const std::string out = fw::Format("[%s]%05d", longText.c_str(), 7);
    ASSERT_EQ(out.size(), longText.size() + 7);
    EXPECT_EQ(out.front(), '[');
    EXPECT_EQ(out.substr(out.size() - 6), "]00007");
    // Exactly at the buffer boundary.
    EXPECT_EQ(fw::Format("%s", std::string(255, 'y').c_str()).size(), 255u);
    EXPECT_EQ(fw::Format("%s", std::string(256, 'y').c_str()).size(), 256u);
    EXPECT_EQ(fw::Format("%s님", kGa.c_str()), kGa + "\xB4\xD4");
}

}  // namespace
