// The patcher's answers, close texts, version rule, progress width and folder comparison.
#include "launcher/check_rules.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "launcher/launcher_texts.h"

namespace {

using launcher::AnswerAction;

// The same code "100" leads to different actions depending on whether a client is installed. An
// empty code, "300" and "1000" all end as network failure, and "fail" does nothing.
TEST(CheckRules, AnswerCodes)
{
    const struct {
        const char* code;
        bool installed;
        AnswerAction action;
    } cases[] = {
        {"fail", true, AnswerAction::kNothing},
        {"100", true, AnswerAction::kStartContainer},
        {"100", false, AnswerAction::kNoInstallFile},
        {"210", false, AnswerAction::kDownloadClient},
        {"220", true, AnswerAction::kPatchClient},
        {"300", true, AnswerAction::kNetworkFailure},
        {"", true, AnswerAction::kNetworkFailure},
        {"1000", true, AnswerAction::kNetworkFailure},
    };
    for (const auto& c : cases) EXPECT_EQ(launcher::ChooseAnswerAction(c.code, c.installed), c.action) << c.code;
}

TEST(CheckRules, CloseTexts)
{
    // With 1000 as the first code, the second code chooses the text: 1300 gives a text that is
    // present but empty, while (200, 0) gives no value at all.
    EXPECT_EQ(launcher::CloseStatusText(1000, 1100), launcher::kTextHostNotFound);
    EXPECT_EQ(launcher::CloseStatusText(1000, 1200), launcher::kTextHostNotListening);
    EXPECT_EQ(launcher::CloseStatusText(1000, 1300), "");
    EXPECT_EQ(launcher::CloseStatusText(100, 0), launcher::kTextClosedByServer);
    EXPECT_FALSE(launcher::CloseStatusText(200, 0).has_value());
}

TEST(CheckRules, EmptyVersionIsNoVersion)
{
    EXPECT_FALSE(launcher::IsUsableVersion(std::nullopt));
    EXPECT_FALSE(launcher::IsUsableVersion(std::string()));
    EXPECT_TRUE(launcher::IsUsableVersion(std::string("1.0.1")));
}

TEST(CheckRules, ProgressWidthForAnySize)
{
    // 20u << 20 is 20 MB, 20971520 bytes.
    const std::uint64_t twentyMb = 20u << 20;
    const std::uint64_t huge = 3ull << 40;  // 3 TB
    const struct {
        std::uint64_t done, total;
        int width;
    } cases[] = {
        {0, 0, 0},
        {0, twentyMb, 0},
        {twentyMb / 2, twentyMb, 166},  // 10 MB * 333 overflows 32 bits
        {twentyMb - 1, twentyMb, 332},
        {twentyMb, twentyMb, 333},
        {twentyMb + 5, twentyMb, 333},
        {huge / 3, huge, 111},
        {UINT64_MAX - 1, UINT64_MAX, 332},
    };
    for (const auto& c : cases) EXPECT_EQ(launcher::ProgressWidth(c.done, c.total, 333), c.width) << c.done << "/" << c.total;
}

TEST(CheckRules, FolderKeys)
{
    // Drive letter and case, slash kind, doubled separators and a trailing separator do not change
    // the key.
    EXPECT_EQ(launcher::FolderKey("C:\\Program Files\\Kelvara\\"), launcher::FolderKey("c:/program files//KELVARA"));
    EXPECT_NE(launcher::FolderKey("C:\\Program Files\\Kelvara"), launcher::FolderKey("C:\\Program Files\\Kelvara2"));
    // A UNC path keeps its two leading backslashes and loses only the trailing one.
    EXPECT_EQ(launcher::FolderKey("\\\\server\\share\\"), "\\\\server\\share");
    // A double-byte character whose second byte is a capital letter is kept as it is.
    EXPECT_EQ(launcher::FolderKey("C:\\\x81\x41"), "c:\\\x81\x41");
}

}  // namespace
