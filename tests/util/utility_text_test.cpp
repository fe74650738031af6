// The pure helpers of the utility library: time stamps with the service's leap-year rule,
// address splitting, the registration number check, the folder steps of a path and the choice
// of the computer's own address.
#include <gtest/gtest.h>

#include "util/utility_text.h"

namespace {

// One AddTime case: the stamp, the amounts to add and the stamp expected.
struct AddCase {
    const char* time;
    int hours, minutes, seconds;
    const char* expected;
};

TEST(AddTime, MovesForwardAcrossDaysMonthsAndYears)
{
    // Amounts larger than their unit carry over. 90061 s is 86400 + 3600 + 60 + 1, which is one
    // day, one hour, one minute and one second. 24 * 366 = 8784 hours spans exactly the leap year
    // 2004. 59 min + 61 s is 60 min 1 s.
    const AddCase cases[] = {
        {"2004-02-28 23:30:00", 1, 0, 0, "2004-02-29 00:30:00"},
        {"2003-12-31 23:59:59", 0, 0, 1, "2004-01-01 00:00:00"},
        {"2003-01-31 12:00:00", 24, 0, 0, "2003-02-01 12:00:00"},
        {"2003-02-28 12:00:00", 24, 0, 0, "2003-03-01 12:00:00"},
        // The calendar of the stamps: 1000s are leap years, other 200s are not, 400 and 100 play no part.
        {"2000-02-28 00:00:00", 24, 0, 0, "2000-02-29 00:00:00"},
        {"2200-02-28 00:00:00", 24, 0, 0, "2200-03-01 00:00:00"},
        {"2100-02-28 00:00:00", 24, 0, 0, "2100-02-29 00:00:00"},
        {"2400-02-28 00:00:00", 24, 0, 0, "2400-03-01 00:00:00"},
        {"2004-01-01 00:00:00", 0, 0, 90061, "2004-01-02 01:01:01"},
        {"2004-01-01 00:00:00", 24 * 366, 0, 0, "2005-01-01 00:00:00"},
        {"2004-01-01 00:00:00", 0, 59, 61, "2004-01-01 01:00:01"},
    };
    for (const AddCase& c : cases) {
        std::string out;
        ASSERT_TRUE(zoutil::AddTime(c.time, c.hours, c.minutes, c.seconds, out)) << c.time;
        EXPECT_EQ(out, c.expected) << c.time << " + " << c.hours << "h " << c.minutes << "m " << c.seconds << "s";
    }
}

TEST(AddTime, RefusesWhatIsNoTimeStamp)
{
    // A stamp that is too short or too long, has a letter in a digit field or has month 13 is
    // refused, and out keeps its old value.
    for (const char* bad : {"", "2004-02-28 23:30", "2004-02-28 23:30:000", "20x4-02-28 23:30:00", "2004-13-01 00:00:00"}) {
        std::string out = "kept";
        EXPECT_FALSE(zoutil::AddTime(bad, 1, 0, 0, out)) << bad;
        EXPECT_EQ(out, "kept");
    }
    // Huge amounts neither overflow nor run past the four-digit year.
    std::string out;
    EXPECT_FALSE(zoutil::AddTime("9999-12-31 00:00:00", 0x7fffffff, 0x7fffffff, 0x7fffffff, out));
}

TEST(CheckTime, OrdersStartEndAndNow)
{
    // The results seen here: 2 when now is between start and end, 1 when now is before start, 3
    // when now equals end, and 0 when a stamp is too short.
    EXPECT_EQ(zoutil::CheckTime("2004-01-01 00:00:00", "2004-12-31 00:00:00", "2004-06-01 00:00:00"), 2);
    EXPECT_EQ(zoutil::CheckTime("2004-07-01 00:00:00", "2004-12-31 00:00:00", "2004-06-01 00:00:00"), 1);
    EXPECT_EQ(zoutil::CheckTime("2004-01-01 00:00:00", "2004-06-01 00:00:00", "2004-06-01 00:00:00"), 3);
    EXPECT_EQ(zoutil::CheckTime("2004-01-01 00:00:00", "2004-12-31", "2004-06-01 00:00:00"), 0);
    // Only the first 19 characters count.
    EXPECT_EQ(zoutil::CheckTime("2004-01-01 00:00:00.999", "2004-12-31 00:00:00", "2004-06-01 00:00:00"), 2);
    // The two-argument form compares start with now alone: equal stamps give 3, and a later start
    // gives 1.
    EXPECT_EQ(zoutil::CheckTime("2004-06-01 00:00:00", "2004-06-01 00:00:00"), 3);
    EXPECT_EQ(zoutil::CheckTime("2004-06-01 00:00:01", "2004-06-01 00:00:00"), 1);
    EXPECT_EQ(zoutil::CheckTime("short", "2004-06-01 00:00:00"), 0);
}

TEST(SplitUserIPP, SplitsAtTheLastColon)
{
    std::string address;
    int port = -5;
    // Everything after the last colon is read as the port, so "a:b:7600" keeps "a:b" as the
    // address.
    EXPECT_TRUE(zoutil::SplitUserIPP("10.0.0.1:8080", address, port));
    EXPECT_EQ(address, "10.0.0.1");
    EXPECT_EQ(port, 8080);
    EXPECT_TRUE(zoutil::SplitUserIPP("a:b:7600", address, port));
    EXPECT_EQ(address, "a:b");
    EXPECT_EQ(port, 7600);
    // An empty port reads as 0.
    EXPECT_TRUE(zoutil::SplitUserIPP("host:", address, port));
    EXPECT_EQ(port, 0);
    port = 42;
    // Without a colon the result is false; address still receives the whole text and port keeps
    // its value.
    EXPECT_FALSE(zoutil::SplitUserIPP("10.0.0.1", address, port));
    EXPECT_EQ(address, "10.0.0.1");
    EXPECT_EQ(port, 42);
}

TEST(IsValidJuminNo, ChecksFormBackPartAndCheckDigit)
{
    // 800101-1234567: S = 2*8+3*0+4*0+5*1+6*0+7*1+8*1+9*2+2*3+3*4+4*5+5*6 = 122; (11 - 1) % 10 = 0.
    const struct {
        const char* number;
        bool valid;
    } cases[] = {
        {"800101-1234560", true},
        {"800101 - 1234560", true},
        {" 800101-1234560 ", true},
        {"800101-1234561", false},
        {"800101-0234560", false},
        {"800101-5234560", false},
        {"8001011234560", false},
        {"800101+1234560", false},
        {"800101-123456", false},
        {"", false},
    };
    // Spaces around the hyphen and around the number are allowed. A wrong check digit, a back part
    // starting with 0 or 5, a missing or different separator, a short back part and empty text are
    // refused.
    for (const auto& c : cases) EXPECT_EQ(zoutil::IsValidJuminNo(c.number), c.valid) << c.number;
}

TEST(FolderSteps, SkipsRootsAndNetworkPrefix)
{
    using V = std::vector<std::string>;
    // The drive root is never a step; with false the last part counts as a file name and is left
    // out.
    EXPECT_EQ(zoutil::FolderSteps("C:\\a\\b\\c.txt", false), (V{"C:\\a", "C:\\a\\b"}));
    EXPECT_EQ(zoutil::FolderSteps("C:\\a\\b\\c.txt", true), (V{"C:\\a", "C:\\a\\b", "C:\\a\\b\\c.txt"}));
    // For a network path, the first step is the server name with its leading backslashes.
    EXPECT_EQ(zoutil::FolderSteps("\\\\server\\share\\x\\y", false), (V{"\\\\server", "\\\\server\\share", "\\\\server\\share\\x"}));
    // A doubled backslash yields the single step C:\a\\b, without C:\a.
    EXPECT_EQ(zoutil::FolderSteps("C:\\a\\\\b\\c", false), (V{"C:\\a\\\\b"}));
    EXPECT_TRUE(zoutil::FolderSteps("", true).empty());
}

TEST(ReadDecimal, ReadsLikeTheCLibrary)
{
    // Leading spaces and a sign are read, reading stops at the first non-digit, and text without a
    // leading number gives 0.
    EXPECT_EQ(zoutil::ReadDecimal("  -12abc"), -12);
    EXPECT_EQ(zoutil::ReadDecimal("+7"), 7);
    EXPECT_EQ(zoutil::ReadDecimal("x1"), 0);
    EXPECT_EQ(zoutil::ReadDecimal(""), 0);
}

// Only the first five addresses are looked at.
TEST(PickRealAddress, FirstOfFiveThatIsNeitherLoopbackNor192)
{
    const struct {
        std::vector<std::string> addresses;
        const char* address;
        bool found;
    } cases[] = {
        {{"10.1.2.3"}, "10.1.2.3", true},
        {{"127.0.0.1", "192.168.0.5", "172.16.0.9", "8.8.8.8"}, "172.16.0.9", true},
        {{"127.0.1.1", "192.168.0.5"}, "192.168.0.5", false},  // none: the last one looked at
        {{"127.0.0.1", "127.0.0.2", "192.0.0.3", "127.0.0.4", "192.0.0.5", "10.0.0.6"}, "192.0.0.5", false},
        {{"127.0.0.1", "127.0.0.2", "192.0.0.3", "127.0.0.4", "10.0.0.5", "10.0.0.6"}, "10.0.0.5", true},
        {{}, "", false},
    };
    for (const auto& c : cases) {
        const zoutil::RealAddress picked = zoutil::PickRealAddress(c.addresses);
        EXPECT_EQ(picked.address, c.address) << testing::PrintToString(c.addresses);
        EXPECT_EQ(picked.found, c.found) << testing::PrintToString(c.addresses);
    }
}

}  // namespace
