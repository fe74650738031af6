// The patch list reader and the rules that keep downloads and targets in their folders.
#include "launcher/patch_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "launcher/patch_codes.h"

namespace {

using launcher::PatchListReader;

// One list line as read: the remote name, and the target with the installation folder put in place
// of the marker.
struct Entry {
    std::string remote;
    std::string target;
};

// Reads the header and every entry; the first error, or 0.
int ReadAll(const std::string& text, std::vector<Entry>& entries, std::string* version = nullptr)
{
    PatchListReader reader(text);
    // The version is read only after a successful header. Entries are read up to Count, so a list
    // with fewer lines than its count ends in an entry error. Entries read before an error stay in
    // the vector, and the Errors test counts them.
    if (int code = reader.ReadHeader()) return code;
    if (version) *version = reader.Version();
    for (int i = 0; i < reader.Count(); ++i) {
        Entry e;
        // The installation folder holds a space, which must survive while the spaces of the list
        // are removed.
        if (int code = reader.NextEntry("C:\\Program Files\\Kelvara", e.remote, e.target)) return code;
        entries.push_back(e);
    }
    return 0;
}

TEST(PatchList, WellFormedListWithSpacesAndMissingLastLineEnd)
{
    // This list has a comment line, text between the header lines, spaces inside values and no
    // line end after the last entry, and all of it must still read.
    const std::string list =
        "; written by the publisher\r\n@VERSION@= 1.0. 7\r\nnotes between\r\n@FILE_CNT@= 2\r\n"
        "Kelvara Comp.dll\t@INSTALL_PATH@\\Kelvara Comp.dll\r\n"
        "skin.ini\t@INSTALL_PATH@\\Sk in\\skin.ini";
    std::vector<Entry> entries;
    std::string version;
    ASSERT_EQ(ReadAll(list, entries, &version), 0);
    // Spaces inside the version value are dropped too: " 1.0. 7" reads as "1.0.7".
    EXPECT_EQ(version, "1.0.7");
    ASSERT_EQ(entries.size(), 2u);
    // Spaces of the list go; the installation folder keeps its own.
    EXPECT_EQ(entries[0].remote, "KelvaraComp.dll");
    EXPECT_EQ(entries[0].target, "C:\\Program Files\\Kelvara\\KelvaraComp.dll");
    EXPECT_EQ(entries[1].target, "C:\\Program Files\\Kelvara\\Skin\\skin.ini");
}

TEST(PatchList, Errors)
{
    const struct {
        const char* name;
        std::string list;
        int code;
        // How many entries ReadAll had collected when the error came.
        std::size_t installedBefore;
    } cases[] = {
        {"no version line", "@FILE_CNT@=1\r\na\t@INSTALL_PATH@\\a\r\n", launcher::kNoVersionLine, 0},
        {"empty version", "@VERSION@=\r\n@FILE_CNT@=0\r\n", launcher::kNoVersionLine, 0},
        {"version too long", "@VERSION@=" + std::string(256, '9') + "\r\n@FILE_CNT@=0\r\n", launcher::kNoVersionLine, 0},
        {"count before version", "@FILE_CNT@=1\r\n@VERSION@=2\r\n", launcher::kNoCountLine, 0},
        {"no count", "@VERSION@=2\r\n", launcher::kNoCountLine, 0},
        {"entry without tab", "@VERSION@=2\r\n@FILE_CNT@=2\r\na\t@INSTALL_PATH@\\a\r\nb @INSTALL_PATH@\\b\r\n",
         launcher::kEntryNoTab, 1},
        {"tab only on a later line", "@VERSION@=2\r\n@FILE_CNT@=2\r\nab\r\nc\t@INSTALL_PATH@\\c\r\n",
         launcher::kEntryNoTab, 0},
        {"more entries than lines", "@VERSION@=2\r\n@FILE_CNT@=2\r\na\t@INSTALL_PATH@\\a\r\n", launcher::kEntryNoTab, 1},
        {"remote name with a folder", "@VERSION@=2\r\n@FILE_CNT@=1\r\nsub/a.dll\t@INSTALL_PATH@\\a.dll\r\n",
         launcher::kEntryNoTab, 0},
        {"remote name going up", "@VERSION@=2\r\n@FILE_CNT@=1\r\n..\\..\\a.dll\t@INSTALL_PATH@\\a.dll\r\n",
         launcher::kEntryNoTab, 0},
        {"target going up", "@VERSION@=2\r\n@FILE_CNT@=1\r\na.dll\t@INSTALL_PATH@\\..\\..\\Windows\\a.dll\r\n",
         launcher::kEntryNoLineEnd, 0},
        {"target outside", "@VERSION@=2\r\n@FILE_CNT@=1\r\na.dll\tC:\\Windows\\a.dll\r\n", launcher::kEntryNoLineEnd, 0},
        {"target glued to the marker", "@VERSION@=2\r\n@FILE_CNT@=1\r\na.dll\t@INSTALL_PATH@a.dll\r\n",
         launcher::kEntryNoLineEnd, 0},
    };
    // Bad remote names share the code of a missing tab, and bad targets share kEntryNoLineEnd. In
    // "tab only on a later line", the tab on the next line does not rescue an entry that has none.
    for (const auto& c : cases) {
        std::vector<Entry> entries;
        EXPECT_EQ(ReadAll(c.list, entries), c.code) << c.name;
        EXPECT_EQ(entries.size(), c.installedBefore) << c.name;
    }
}

TEST(PatchList, CountZeroOrNegativeHasNoEntries)
{
    // A count of zero, a negative count or non-numeric text still passes ReadHeader with Count at
    // most 0, so ReadAll's loop reads no entries.
    for (const char* count : {"0", "-3", "x"}) {
        PatchListReader reader(std::string("@VERSION@=3\r\n@FILE_CNT@=") + count + "\r\n");
        ASSERT_EQ(reader.ReadHeader(), 0);
        EXPECT_LE(reader.Count(), 0) << count;
        EXPECT_EQ(reader.Version(), "3");
    }
}

TEST(PatchList, PlainNamesAndTargets)
{
    // A plain name is a single path component: empty names, any "..", either slash, a drive colon
    // and a carriage return fail, while bytes above 0x7F pass.
    for (const char* name : {"a.dll", "setup.exe", "\xB1\xBC\xB8\xB2.ini"}) EXPECT_TRUE(launcher::IsPlainFileName(name)) << name;
    for (const char* name : {"", "..", "a\\b", "a/b", "C:x", "a..b", "a\rb"}) EXPECT_FALSE(launcher::IsPlainFileName(name)) << name;
    // A target must start with the marker and a backslash and must name something after them.
    EXPECT_TRUE(launcher::IsInstallTarget("@INSTALL_PATH@\\a\\b.dll"));
    EXPECT_FALSE(launcher::IsInstallTarget("@INSTALL_PATH@\\"));
    EXPECT_FALSE(launcher::IsInstallTarget("x@INSTALL_PATH@\\a"));
}

TEST(PatchList, RemotePaths)
{
    // Text sent in an FTP command must hold no CR, LF, tab or DEL, so a line break cannot start a
    // second command; spaces and high bytes pass.
    EXPECT_TRUE(launcher::IsFtpCommandText("/patch/1.0.2/"));
    EXPECT_TRUE(launcher::IsFtpCommandText("\xB1\xBC \xB8\xB2"));
    for (const char* text : {"/patch\r\nDELE x", "a\nb", "a\tb", "a\x7F"}) EXPECT_FALSE(launcher::IsFtpCommandText(text)) << text;
    // The list name is joined with exactly one slash, whether or not the folder ends in one.
    EXPECT_EQ(launcher::RemoteListPath("/patch"), "/patch/KelvaraPatchList.inf");
    EXPECT_EQ(launcher::RemoteListPath("/patch/"), "/patch/KelvaraPatchList.inf");
    // The download name is what follows the last slash, so a folder path gives an empty name.
    EXPECT_EQ(launcher::DownloadName("/setup/1.2/Setup.EXE"), "Setup.EXE");
    EXPECT_EQ(launcher::DownloadName("setup.exe"), "setup.exe");
    EXPECT_EQ(launcher::DownloadName("/setup/1.2/"), "");
    // The setup file name counts as a setup download, and the launcher's own name does not.
    EXPECT_TRUE(launcher::IsSetupDownload("C:\\K\\Download\\Setup.EXE"));
    EXPECT_FALSE(launcher::IsSetupDownload("C:\\K\\Download\\Kelvara.exe"));
}

}  // namespace
