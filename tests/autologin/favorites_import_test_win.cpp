// The favourites import from a fixture Favorites tree, uploaded to the stand-in service.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/autologin/data_mgr_fixture_win.h"

namespace altest {
namespace {

namespace fs = std::filesystem;

// Folders and files by their code page 949 names, as the import reads them.
void Shortcut(const std::string& root, const std::string& relative, const std::string& baseUrl)
{
    // Starts at the root; each backslash in the relative path adds one more folder level, created
    // parent first, because CreateDirectoryA makes a single level at a time.
    std::string path = root;
    // For "Work\\Old\\Older\\Archive.URL" the backslashes sit at 4, 8 and 14, so the loop creates
    // root\Work, root\Work\Old and root\Work\Old\Older in that order. The text after the last
    // backslash is the file name and is never made a folder.
    for (std::size_t start = 0, slash; (slash = relative.find('\\', start)) != std::string::npos; start = slash + 1) {
        path = root + "\\" + relative.substr(0, slash);
        // The result is ignored: a folder made by an earlier shortcut (Work for Wiki.url, then
        // again for Archive.URL) fails with "already exists", and that does no harm.
        CreateDirectoryA(path.c_str(), nullptr);
    }
    std::string text;
    // The [DEFAULT] section is written only for a non-empty URL, so the desktop.ini call gets just
    // "[InternetShortcut]" with an empty URL= line.
    if (!baseUrl.empty()) text += "[DEFAULT]\r\nBASEURL=" + baseUrl + "\r\n";
    text += "[InternetShortcut]\r\nURL=" + baseUrl + "\r\n";
    // CREATE_ALWAYS replaces any file of the same name, so the content is always exactly the text
    // built above.
    fw::UniqueFile file(CreateFileA((root + "\\" + relative).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr));
    DWORD written = 0;
    // A fatal assertion inside a helper leaves only this helper; the test is still marked failed.
    ASSERT_TRUE(file && WriteFile(file.get(), text.data(), static_cast<DWORD>(text.size()), &written, nullptr));
}

// Each test gets a fresh Favorites tree in the temp folder, and the data manager is pointed at it
// before the test body runs.
class FavoritesImportTest : public DataMgrTest {
protected:
    void SetUp() override
    {
        DataMgrTest::SetUp();
        // Stops before the tree is built when the base setup has already failed fatally.
        if (HasFatalFailure()) return;
        char temp[MAX_PATH];
        GetTempPathA(MAX_PATH, temp);
        // The process id in the name keeps concurrent runs of the test binary from sharing one
        // tree.
        root = std::string(temp) + "kelvara_favorites_" + std::to_string(GetCurrentProcessId());
        std::error_code ignored;
        // Clears what an earlier, interrupted run left behind. The error_code form means a missing
        // folder is not an error and nothing is thrown.
        fs::remove_all(root, ignored);
        CreateDirectoryA(root.c_str(), nullptr);
        Shortcut(root, "Top.url", "http://top.com/");
        Shortcut(root, "Work\\Wiki.url", "http://wiki.work.com/a");
        Shortcut(root, "Work\\Old\\Older\\Archive.URL", "http://archive.work.com");
        // A top folder with a Korean name. The tests expect its direct shortcut in "Default", its
        // subfolder as group "Tools", and no group with the folder's own name.
        Shortcut(root, "연결\\Link.url", "http://link.com");
        Shortcut(root, "연결\\Tools\\Tool.url", "http://tool.com");
        Shortcut(root, "Mail.url", "http://www.naver.com/mail");  // a domain with a stored login
        // The URL is over 400 bytes, past the 260-byte MAX_PATH length.
        Shortcut(root, "Long.url", "http://long.com/?return=" + std::string(400, 'r'));
        Shortcut(root, "desktop.ini", "");
        // A shortcut file without the .url suffix. The test still expects it imported, with an
        // empty description.
        Shortcut(root, "NoSuffix", "http://nosuffix.com");
        mgr->SetFavoritesFolder(root);
    }
    void TearDown() override
    {
        // The base teardown runs first; the fixture folder is deleted after it.
        DataMgrTest::TearDown();
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }
    std::string GroupOf(const std::string& url) const
    {
        const AutoLoginGroup* group = nullptr;
        // FindByUrl fills group only on a hit. "(none)" makes a missing entry show up as a
        // readable mismatch instead of a null dereference.
        return mgr->Store().FindByUrl(url, &group) ? group->name : "(none)";
    }
    // Succeeds only when get_ie_favorite returns kDone, exactly one more reload_tree is counted,
    // and Settle() returns true. For example, with 2 reloads before, the count must be 3
    // afterwards.
    bool Import()
    {
        // Taken before the run, so that only reloads caused by this import are counted.
        const int before = comp->Count("reload_tree");
        if (Run("get_ie_favorite", {}).GetReturnInt() != alcode::kDone) return false;
        return comp->Count("reload_tree") == before + 1 && Settle();
    }
    std::string root;
};

TEST_F(FavoritesImportTest, FoldersBecomeGroupsAndSurviveAReload)
{
    ASSERT_TRUE(Load());
    ASSERT_TRUE(Import());
    // An empty caption list means the import showed no message.
    EXPECT_EQ(Captions(), "");
    // The same checks run twice. Pass 1 follows a Load() at the end of pass 0, so it proves the
    // groups came back from storage and were not only held in memory.
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass == 0 ? "after the import" : "after a reload");
        EXPECT_EQ(GroupOf("http://top.com"), "Default");
        EXPECT_EQ(GroupOf("http://wiki.work.com/a"), "Work");
        // Archive.URL is three folders deep yet lands in "Work": only the top folder under the
        // root names a group.
        EXPECT_EQ(GroupOf("http://archive.work.com"), "Work");
        // Directly inside the Korean-named folder, yet expected in "Default".
        EXPECT_EQ(GroupOf("http://link.com"), "Default");
        EXPECT_EQ(GroupOf("http://tool.com"), "Tools");
        EXPECT_EQ(GroupOf("http://nosuffix.com"), "Default");
        EXPECT_EQ(mgr->Store().FindGroup("연결"), nullptr);
        EXPECT_EQ(mgr->Store().FindGroup("Old"), nullptr);
        const std::string longUrl = "http://long.com/?return=" + std::string(400, 'r');
        ASSERT_NE(mgr->Store().FindByUrl(longUrl), nullptr);  // read whole, not cut at 260 bytes
        const AutoLoginEntry* archive = mgr->Store().FindByUrl("http://archive.work.com");
        ASSERT_NE(archive, nullptr);
        // The description is the file name without its suffix, and the upper-case ".URL" is
        // removed too.
        EXPECT_EQ(archive->desc, "Archive");
        EXPECT_EQ(mgr->Store().FindByUrl("http://nosuffix.com")->desc, "");
        const AutoLoginEntry* mail = mgr->Store().FindByUrl("http://www.naver.com/mail");
        ASSERT_NE(mail, nullptr);
        // The entry from Mail.url picks up the login stored for its domain, which the import fills
        // in.
        EXPECT_EQ(mail->userid + ":" + mail->passwd, "demo_user:naver-pass");
        EXPECT_EQ(mail->domain, "www.naver.com");
        // The reload happens only after the first pass, so the second pass checks the reloaded
        // store.
        if (pass == 0) {
            ASSERT_TRUE(Load());
        }
    }

    // A second import finds everything present: an empty upload, and the tree is still reloaded.
    const std::size_t groups = mgr->Store().Groups().size();
    // Import() also requires the reload to be counted again, even though nothing new is uploaded.
    ASSERT_TRUE(Import());
    EXPECT_EQ(mgr->Store().Groups().size(), groups);
    EXPECT_EQ(Captions(), "");
}

TEST_F(FavoritesImportTest, FailedUploadIsShown)
{
    ASSERT_TRUE(Load());
    lsin->host.clear();  // no address: connecting fails at once
    // The manager is initialised again with the empty host before the import.
    Run("init_mgr", {});
    EXPECT_EQ(Run("get_ie_favorite", {}).GetReturnInt(), alcode::kSendFailed);
    // Exactly one caption, ended by the "|" separator.
    EXPECT_EQ(Captions(), "장애:즐겨찾기 정보를 서버로 전송실패 했습니다.|");
    // Neither the earlier Load() nor the failed upload asked for a tree reload.
    EXPECT_EQ(comp->Count("reload_tree"), 0);
    EXPECT_EQ(GroupOf("http://wiki.work.com/a"), "Work");  // kept in memory until the next reload
}

}  // namespace
}  // namespace altest
