// The KSMP message: its text form, its parse, and the field rules callers rely on.
#include "protocol/ksmp_parser.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

std::string TextOf(const CKSMPParser& m)
{
    int length = -1;
    std::unique_ptr<char[]> buffer(m.newGetPacketData(length));
    EXPECT_GE(length, 1);
    EXPECT_EQ(buffer[length - 1], '\0');
    return std::string(buffer.get(), static_cast<std::size_t>(length - 1));
}

// Parses from a heap block of exactly the text's bytes and its NUL, so that the sanitizers see
// any read past the end.
int ParseExact(CKSMPParser& m, const std::string& text)
{
    std::vector<char> exact(text.begin(), text.end());
    exact.push_back('\0');
    auto block = std::make_unique<char[]>(exact.size());
    std::memcpy(block.get(), exact.data(), exact.size());
    return m.SetPacketData(block.get(), exact.size());
}

TEST(KsmpTextForm, WorkedExampleWithTwoFields)
{
    CKSMPParser m("Sender", "Receiver", "Get_Info");
    m.SetString("URL", "a&b=c");
    m.SetInt("count", -5);
    int length = 0;
    std::unique_ptr<char[]> buffer(m.newGetPacketData(length));
    EXPECT_EQ(length, 55);
    // Field order is free: either order is the same message.
    const std::string text = TextOf(m);
    EXPECT_TRUE(text == "ksmp://sender/receiver/get_info?url:5=a&b=c&count:2=-5" ||
                text == "ksmp://sender/receiver/get_info?count:2=-5&url:5=a&b=c")
        << text;

    m.SetReturnInt(1);
    const std::string answer = TextOf(m);
    EXPECT_TRUE(answer == "ksmp://sender/receiver/get_info.1?url:5=a&b=c&count:2=-5" ||
                answer == "ksmp://sender/receiver/get_info.1?count:2=-5&url:5=a&b=c")
        << answer;
}

TEST(KsmpTextForm, RestartCommandLine)
{
    CKSMPParser m;
    ASSERT_EQ(m.SetPacketData("ksmp:////CMDLINE?CMD_R:1=2"), 1);
    EXPECT_EQ(m.GetNameFrom(), "");
    EXPECT_EQ(m.GetNameTo(), "");
    EXPECT_EQ(m.GetCommand(), "cmdline");
    EXPECT_EQ(m.GetInt("CMD_R"), 2);
    int length = 0;
    EXPECT_STREQ(m.GetData("cmd_r", length), "2");
    EXPECT_EQ(length, 1);
    EXPECT_EQ(m.FieldCount(), 1u);
    std::unique_ptr<char[]> buffer(m.newGetPacketData(length));
    EXPECT_STREQ(buffer.get(), "ksmp:////cmdline?cmd_r:1=2");
    EXPECT_EQ(length, 27);
}

TEST(KsmpTextForm, HeaderOnlyEndsAtQuestionMark)
{
    CKSMPParser m("a", "b", "c");
    EXPECT_EQ(TextOf(m), "ksmp://a/b/c?");
    m.SetData("empty", "", 0);  // kept, but an empty field is not written
    m.SetData("", "x", 1);      // nor is a field without a name
    EXPECT_EQ(TextOf(m), "ksmp://a/b/c?");
    EXPECT_TRUE(m.HasField("empty"));
}

TEST(KsmpTextForm, BinaryDataRoundTrips)
{
    const std::string bytes("&=:/?.\0\xB0\xA1\0end", 14);
    CKSMPParser m("from", "to", "put");
    m.SetData("blob", bytes.data(), static_cast<int>(bytes.size()));
    m.SetString("\xC7\xD1Name", "\xB0\xA1\xB3\xAA");  // Korean text in name and value
    int length = 0;
    std::unique_ptr<char[]> buffer(m.newGetPacketData(length));

    CKSMPParser back;
    ASSERT_EQ(back.SetPacketData(buffer.get(), static_cast<std::size_t>(length)), 1);
    int got = 0;
    const char* data = back.GetData("BLOB", got);
    EXPECT_EQ(std::string(data, static_cast<std::size_t>(got)), bytes);
    EXPECT_EQ(data[got], '\0');
    EXPECT_STREQ(back.GetString("\xC7\xD1name"), "\xB0\xA1\xB3\xAA");
    EXPECT_EQ(back.FieldCount(), 2u);
    EXPECT_EQ(TextOf(back).size(), TextOf(m).size());
}

TEST(KsmpTextForm, NestedMessageCountsItsNul)
{
    CKSMPParser inner("timer", "Target", "Ping");
    inner.SetString("k", "v&w");
    CKSMPParser outer("x", "ksmptimer", "settimer");
    outer.SetKSMPParser("KSMP", &inner);
    outer.SetKSMPParser("none", nullptr);
    EXPECT_FALSE(outer.HasField("none"));

    int length = 0;
    const char* text = outer.GetData("ksmp", length);
    EXPECT_EQ(static_cast<std::size_t>(length), std::strlen(text) + 1);

    CKSMPParser copy;
    ASSERT_EQ(copy.SetPacketData(outer.GetString("ksmp")), 1);
    EXPECT_EQ(TextOf(copy), TextOf(inner));

    // The nested text survives the outer message's own text form.
    CKSMPParser outerBack;
    ASSERT_EQ(ParseExact(outerBack, TextOf(outer)), 1);
    CKSMPParser innerBack(outerBack.GetString("ksmp"));
    EXPECT_EQ(innerBack.GetNameTo(), "target");
    EXPECT_STREQ(innerBack.GetString("K"), "v&w");
}

struct ParseCase {
    const char* text;
    int result;
    const char* from;
    const char* to;
    const char* command;
    const char* returnValue;
    std::size_t fields;
};

class KsmpParse : public testing::TestWithParam<ParseCase> {};

TEST_P(KsmpParse, HeaderFieldsAndResult)
{
    const ParseCase& c = GetParam();
    CKSMPParser m;
    EXPECT_EQ(ParseExact(m, c.text), c.result);
    EXPECT_EQ(m.GetNameFrom(), c.from);
    EXPECT_EQ(m.GetNameTo(), c.to);
    EXPECT_EQ(m.GetCommand(), c.command);
    EXPECT_EQ(m.GetReturnString(), c.returnValue);
    EXPECT_EQ(m.FieldCount(), c.fields);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, KsmpParse,
    testing::Values(
        ParseCase{"ksmp://A/B/C?", 0, "a", "b", "c", "", 0},                 // no field
        ParseCase{"KSMP://a/b/c?x:1=1", 0, "", "", "", "", 0},               // prefix is case-sensitive
        ParseCase{"ksmp://a/b/c.ok?x:1=1", 1, "a", "b", "c", "ok", 1},
        ParseCase{"ksmp://a/b/C.OK.2?x:1=1", 1, "a", "b", "c", "OK.2", 1},  // first '.' splits
        ParseCase{"ksmp://a/b/c?x:1=1&y:2=22", 1, "a", "b", "c", "", 2},
        ParseCase{"ksmp://a/b/c?x:1=1&", 0, "a", "b", "c", "", 1},           // separator, then nothing
        ParseCase{"ksmp://a/b/c?x:1=1;y:1=2", 1, "a", "b", "c", "", 2},      // separator byte not checked
        ParseCase{"ksmp://a/b/c?x: 3=abc", 1, "a", "b", "c", "", 1},         // length read like a number
        ParseCase{"ksmp://a/b/c?x:0=", 1, "a", "b", "c", "", 1},
        // code page bytes in the header: a trail byte that is a capital stays, a '.' after it splits
        ParseCase{"ksmp://A\xB0\x41/\xB0\x41" "B/\xB0\x41" "C.OK?x:1=1", 1, "a\xB0\x41", "\xB0\x41" "b", "\xB0\x41" "c", "OK", 1},
        // a command longer than a word scan reads, and one that ends where a word ends
        ParseCase{"ksmp://a/b/Command_Longer_Than_Sixty_Four_Letters_Which_Is_Read_In_Two_Passes.R?x:1=1", 1, "a",
                  "b", "command_longer_than_sixty_four_letters_which_is_read_in_two_passes", "R", 1},
        ParseCase{"ksmp://EightChr/b/CommandX.7?x:1=1", 1, "eightchr", "b", "commandx", "7", 1},
        // field data of code page bytes right after the '='
        ParseCase{"ksmp://a/b/c?X:2=\xB0\xA1", 1, "a", "b", "c", "", 1},
        // malformed: missing separators, lengths past the end, negative lengths
        ParseCase{"ksmp://", 0, "", "", "", "", 0},
        ParseCase{"ksmp:/", 0, "", "", "", "", 0},
        ParseCase{"ksmp://abc", 0, "", "", "", "", 0},
        ParseCase{"ksmp://a/bc", 0, "a", "", "", "", 0},
        ParseCase{"ksmp://a/b/c", 0, "a", "b", "", "", 0},
        ParseCase{"ksmp://a/b/c?x", 0, "a", "b", "c", "", 0},
        ParseCase{"ksmp://a/b/c?x:5", 0, "a", "b", "c", "", 0},
        ParseCase{"ksmp://a/b/c?x:5=abc", 0, "a", "b", "c", "", 0},
        ParseCase{"ksmp://a/b/c?x:99999999999999999999=abc", 0, "a", "b", "c", "", 0},
        // a length past 2^63 must not wrap back to a small one (here 2)
        ParseCase{"ksmp://a/b/c?x:100000000000000000002=ab", 0, "a", "b", "c", "", 0},
        ParseCase{"ksmp://a/b/c?x:-1=abc", 0, "a", "b", "c", "", 0},
        ParseCase{"ksmp://a/b/c?x:1=1&y:4=22", 0, "a", "b", "c", "", 1},
        // a '.' with no '?' after it stores no command
        ParseCase{"ksmp://a/b/c.ok", 0, "a", "b", "", "", 0}));

// Every cut of a text, parsed from a block of exactly its bytes with no NUL after them, is read
// without a byte past the block (the sanitizers see any), and is whole only where a field ends.
TEST(KsmpParseBounds, CutTextsAreReadWithinTheirBytes)
{
    const std::string first = "ksmp://From/To/Cmd.ret?Name_of_9:3=abc";
    const std::string second = first + "&" + std::string(70, 'N') + ":2=xy";
    const std::string text = second + "&\xB0\x41Name:1=z";
    for (std::size_t size = 0; size <= text.size(); ++size) {
        auto block = std::make_unique<char[]>(size);
        std::memcpy(block.get(), text.data(), size);
        CKSMPParser m;
        const bool whole = size == first.size() || size == second.size() || size == text.size();
        EXPECT_EQ(m.SetPacketData(block.get(), size), whole ? 1 : 0) << size;
    }
}

TEST(KsmpParseBounds, NulTerminatedTextStopsAtItsNul)
{
    // Without a size the text ends at its first NUL, even where a length claims more.
    const char text[] = "ksmp://a/b/c?x:4=ab\0c";
    CKSMPParser m;
    EXPECT_EQ(m.SetPacketData(text), 0);
    EXPECT_EQ(m.SetPacketData(text, sizeof text), 1);
    int length = 0;
    EXPECT_EQ(std::string(m.GetData("x", length), 4), std::string("ab\0c", 4));
    EXPECT_EQ(m.SetPacketData(nullptr), 0);
}

TEST(KsmpFields, NamesIgnoreCaseAndIndexesAreNames)
{
    CKSMPParser m;
    m.SetInt("Count", 3);
    EXPECT_EQ(m.GetInt("COUNT"), 3);
    EXPECT_NE(TextOf(m).find("count:1=3"), std::string::npos);

    m.SetInt(3, 7);
    EXPECT_STREQ(m.GetString("#3"), "7");
    m.SetString("#3", "x");
    EXPECT_STREQ(m.GetString(3), "x");
    m.DelData(3);
    EXPECT_FALSE(m.HasField("#3"));

    // A trail byte that is an ASCII capital is part of a Korean character, not a letter.
    m.SetString("\xB0\x41", "v");
    EXPECT_STREQ(m.GetString("\xB0\x41"), "v");
    EXPECT_STREQ(m.GetString("\xB0\x61"), "");
}

TEST(KsmpFields, EmptyStringDeletesButEmptyDataStays)
{
    CKSMPParser m;
    m.SetString("a", "1");
    m.SetString("a", "");
    EXPECT_FALSE(m.HasField("a"));
    m.SetString("b", "1");
    m.SetString("b", nullptr);
    EXPECT_FALSE(m.HasField("b"));
    m.SetData("c", "", 0);
    int length = -1;
    EXPECT_STREQ(m.GetData("c", length), "");
    EXPECT_EQ(length, 0);
    EXPECT_TRUE(m.HasField("c"));
    // Absent fields read as empty, never null.
    EXPECT_STREQ(m.GetData("missing", length), "");
    EXPECT_EQ(length, 0);
    EXPECT_EQ(m.GetInt("missing"), 0);
}

TEST(KsmpFields, ReplacingKeepsOneField)
{
    CKSMPParser m;
    m.SetString("k", "long value");
    const char* first = m.GetString("k");
    EXPECT_STREQ(first, "long value");
    m.SetInt("K", 5);
    EXPECT_EQ(m.FieldCount(), 1u);
    EXPECT_EQ(m.GetInt("k"), 5);
}

// Names reach the field table two ways, through a set operation and through a parse; either
// must find what the other stored, whatever the name's length or case.
TEST(KsmpFieldTable, ParsedAndSetNamesMeet)
{
    const char* const names[] = {
        "A", "Seven_7", "EIGHT__8", "Nine___9x", "Sixteen_Letters!", "Seventeen_Letters",
        "A_Name_Of_Thirty_Three_Characters",
        // the longest name read in one pass and the shortest that is not
        "Sixty_Three_Letters_Sixty_Three_Letters_Sixty_Three_Letters__63",
        "Sixty_Four_Letters_Sixty_Four_Letters_Sixty_Four_Letters_Sixty_4",
        "Ascii_Then\xB0\x41Korean",  // code page bytes after the first word
        "\xB0\x41Z",  // a Korean character whose trail byte is a capital, then a capital
        "Z\xB0\x41",
    };
    for (const char* name : names) {
        std::string lower;
        for (const char* p = name; *p; ++p) {
            const auto c = static_cast<unsigned char>(*p);
            if (c >= 0x81 && p[1]) {  // a double-byte character stays as it is
                lower += *p++;
                lower += *p;
            } else {
                lower += static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
            }
        }
        CKSMPParser m;
        ASSERT_EQ(ParseExact(m, std::string("ksmp://a/b/c?") + name + ":2=v1"), 1) << name;
        EXPECT_STREQ(m.GetString(lower), "v1") << name;
        m.ForEachField([&](const std::string& stored, const std::string&) { EXPECT_EQ(stored, lower); });
        m.SetString(name, "v2");
        EXPECT_EQ(m.FieldCount(), 1u) << name;
        EXPECT_STREQ(m.GetString(name), "v2") << name;

        // A text naming one field twice keeps the later data.
        ASSERT_EQ(ParseExact(m, std::string("ksmp://a/b/c?") + name + ":1=x&" + lower + ":1=y"), 1) << name;
        EXPECT_EQ(m.FieldCount(), 1u) << name;
        EXPECT_STREQ(m.GetString(name), "y") << name;
    }
}

// Hundreds of fields set, deleted and set again: every lookup stays right, and a pointer to a
// field's bytes stays valid while other fields come and go.
TEST(KsmpFieldTable, ManyFieldsWithDeletions)
{
    CKSMPParser m;
    m.SetString("kept", "short");
    const char* kept = m.GetString("kept");
    for (int i = 0; i < 300; ++i) m.SetInt("Field" + std::to_string(i), i);
    for (int i = 0; i < 300; i += 3) m.DelData("FIELD" + std::to_string(i));
    for (int i = 0; i < 300; i += 6) m.SetInt("field" + std::to_string(i), -i);
    EXPECT_STREQ(kept, "short");
    EXPECT_EQ(m.FieldCount(), 1u + 300u - 100u + 50u);
    for (int i = 0; i < 300; ++i) {
        const std::string name = "field" + std::to_string(i);
        if (i % 6 == 0)
            EXPECT_EQ(m.GetInt(name), -i) << name;
        else if (i % 3 == 0)
            EXPECT_FALSE(m.HasField(name)) << name;
        else
            EXPECT_EQ(m.GetInt(name), i) << name;
    }

    CKSMPParser back;
    ASSERT_EQ(ParseExact(back, TextOf(m)), 1);
    EXPECT_EQ(back.FieldCount(), m.FieldCount());
    m.ForEachField([&](const std::string& name, const std::string& data) {
        EXPECT_EQ(back.GetString(name), data) << name;
    });

    // Parsing a smaller message into the same object leaves only its fields.
    ASSERT_EQ(ParseExact(back, "ksmp://a/b/c?field1:1=9"), 1);
    EXPECT_EQ(back.FieldCount(), 1u);
    EXPECT_EQ(back.GetInt("field1"), 9);
    EXPECT_FALSE(back.HasField("field2"));
}

// A message may parse a text it holds itself: a nested message kept in one of its fields.
TEST(KsmpFieldTable, ParsesTextHeldInItsOwnField)
{
    CKSMPParser inner("Timer", "Target", "Ping");
    inner.SetString("first", "a value longer than a short string");
    inner.SetString("second", "2");
    CKSMPParser m("x", "ksmptimer", "settimer");
    m.SetKSMPParser("ksmp", &inner);
    m.SetString("other", "another value longer than a short string");
    ASSERT_EQ(m.SetPacketData(m.GetString("ksmp")), 1);
    EXPECT_EQ(m.GetNameFrom(), "timer");
    EXPECT_EQ(m.FieldCount(), 2u);
    EXPECT_STREQ(m.GetString("first"), "a value longer than a short string");
    EXPECT_STREQ(m.GetString("second"), "2");
}

struct NumberCase {
    const char* text;
    int asSigned;
    std::uint32_t asUnsigned;
};

TEST(KsmpNumbers, ReadingRules)
{
    const NumberCase cases[] = {
        {"12abc", 12, 12u},
        {"  \t-7", -7, 4294967289u},
        {"+8", 8, 8u},
        {"abc", 0, 0u},
        {"", 0, 0u},
        {"4294967295", -1, 4294967295u},
        {"-2147483648", -2147483647 - 1, 2147483648u},
        {"- 5", 0, 0u},
        // Past 2^63 the magnitude stays at 2^63, whose low 32 bits are 0: never the last digits.
        {"100000000000000000005", 0, 0u},
        {"-100000000000000000005", 0, 0u},
        {"18446744073709551621", 0, 0u},
    };
    for (const NumberCase& c : cases) {
        CKSMPParser m;
        m.SetString("n", c.text);
        EXPECT_EQ(m.GetInt("n"), c.asSigned) << c.text;
        EXPECT_EQ(m.GetDWORD("n"), c.asUnsigned) << c.text;
    }
    CKSMPParser m;
    m.SetDWORD("d", 4294967295u);
    EXPECT_STREQ(m.GetString("d"), "4294967295");
    m.SetInt("i", -2147483647 - 1);
    EXPECT_STREQ(m.GetString("i"), "-2147483648");
}

TEST(KsmpReturn, ValueRules)
{
    CKSMPParser m("a", "b", "c");
    EXPECT_EQ(m.IsReturnPacket(), 0);
    EXPECT_EQ(m.GetReturnInt(), 0);
    EXPECT_EQ(m.GetReturnDWORD(), 0u);
    EXPECT_EQ(m.GetReturnString(), "");

    m.SetReturnString("1.0?");
    EXPECT_EQ(m.GetReturnString(), "10");
    EXPECT_EQ(m.IsReturnPacket(), 1);
    m.SetReturnString("Success");
    EXPECT_EQ(m.GetReturnString(), "Success");  // case kept
    m.SetReturnDWORD(4000000000u);
    EXPECT_EQ(m.GetReturnDWORD(), 4000000000u);
    m.SetReturnInt(-100);
    EXPECT_EQ(m.GetReturnInt(), -100);
    m.SetReturnString(nullptr);
    EXPECT_EQ(m.IsReturnPacket(), 0);
}

TEST(KsmpLifecycle, CloneIsDeepAndResetEmpties)
{
    CKSMPParser m("A", "B", "C");
    m.SetReturnInt(100);
    m.SetString("k", "v");
    CKSMPParser copy;
    copy.SetString("stale", "x");
    copy.Clone(&m);
    m.SetString("k", "changed");
    EXPECT_STREQ(copy.GetString("k"), "v");
    EXPECT_FALSE(copy.HasField("stale"));
    EXPECT_EQ(copy.GetReturnInt(), 100);
    EXPECT_EQ(copy.GetNameFrom(), "a");

    copy.Clone(&copy);  // cloning itself keeps the contents
    EXPECT_STREQ(copy.GetString("k"), "v");

    m.Reset();
    EXPECT_EQ(TextOf(m), "ksmp:////?");
    EXPECT_EQ(m.FieldCount(), 0u);

    CKSMPParser headerKept("x", "y", "z");
    headerKept.SetHeader("P", "Q", "R");
    headerKept.SetString("f", "1");
    headerKept.SetHeader("S", "T", "U");
    EXPECT_EQ(headerKept.GetNameTo(), "t");
    EXPECT_STREQ(headerKept.GetString("f"), "1");
    CKSMPParser nulls(nullptr, nullptr, nullptr);
    EXPECT_EQ(TextOf(nulls), "ksmp:////?");
}

}  // namespace
