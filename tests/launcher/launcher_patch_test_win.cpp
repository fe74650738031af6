// The launcher's patch ("220") against the stand-in service's FTP server: a published patch
// installed, every error code from a crafted list or server state, and a server stopped in the
// middle of a transfer.
#include <gtest/gtest.h>

#include "framework/cp949.h"
#include "launcher/launcher_texts.h"
#include "launcher_test_fixture.h"
#include "tests/support/message_pump_win.h"
#include "util/utility_lib.h"

namespace {

class Patch : public LauncherServiceTest {
protected:
    void SetUp() override
    {
        LauncherServiceTest::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_EQ(service.Publish("1.0.1", {"--setup", SourceProbe("setup.exe")}), 0);
        SetInstalledVersion("1.0.1");
    }
};

std::string PatchFailed(int code) { return fw::Format(launcher::kTextPatchFailed, code); }

TEST_F(Patch, InstallsEveryFileRecordsTheVersionAndStartsTheContainer)
{
    ASSERT_EQ(service.Publish("1.0.2", {"--patch", Source("KelvaraComp.dll", BinaryBytes(70000, 1)), "--patch",
                                        Source("skin.ini", "a\r\nb\x1a") + "=@INSTALL_PATH@\\NewSkin\\Deep\\skin.ini"}),
              0);
    // A list written by hand may hold spaces; the publisher's never does.
    const std::string list = FtpFile("patch/1.0.2/KelvaraPatchList.inf");
    std::string text = FileText(list);
    const std::size_t folder = text.find("NewSkin");
    ASSERT_NE(folder, std::string::npos) << text;
    WriteFileText(list, text.replace(folder, 7, "New Skin"));
    LauncherInstall install;
    install.AddContainer();
    WriteFileText(install.Folder() + "\\KelvaraComp.dll", "old");
    EXPECT_EQ(RunToEnd(install, service.Port("login")), LauncherProcess::kStartLine);
    EXPECT_TRUE(FileText(install.Folder() + "\\KelvaraComp.dll") == BinaryBytes(70000, 1));
    // The list's spaces go, so the folder is made without its space.
    EXPECT_EQ(FileText(install.Folder() + "\\NewSkin\\Deep\\skin.ini"), "a\r\nb\x1a");
    EXPECT_EQ(FileText(install.Download() + "\\KelvaraPatchList.inf"), "<missing>");
    EXPECT_EQ(InstalledVersion(), "1.0.2");
}

// Each case rewrites the published version's folder; the status names the code, the version
// stays, nothing is started, and only entries before the failing one are installed.
TEST_F(Patch, ErrorCodes)
{
    ASSERT_EQ(service.Publish("1.0.2", {"--patch", Source("a.dll", "A")}), 0);
    const std::string folder = "patch/1.0.2/";
    const std::string head = "@VERSION@=1.0.2\r\n@FILE_CNT@=2\r\na.dll\t@INSTALL_PATH@\\a.dll\r\n";
    const struct {
        const char* name;
        std::string list;  // "<none>": no list on the server
        const char* secondFile;
        const char* localDirectory;  // a folder of this name in the download folder
        int code;
        bool firstInstalled;
    } cases[] = {
        {"no list", "<none>", nullptr, nullptr, 302, false},
        {"empty list", "", nullptr, nullptr, 301, false},
        {"list not writable locally", head + "b.dll\t@INSTALL_PATH@\\b.dll\r\n", "B", "KelvaraPatchList.inf", 304, false},
        {"no version", "@FILE_CNT@=0\r\n", nullptr, nullptr, 306, false},
        {"count before version", "@FILE_CNT@=0\r\n@VERSION@=1.0.2\r\n", nullptr, nullptr, 307, false},
        {"entry without tab", head + "b.dll @INSTALL_PATH@\\b.dll\r\n", "B", nullptr, 308, true},
        {"remote name leaving the folder", head + "..\\b.dll\t@INSTALL_PATH@\\b.dll\r\n", "B", nullptr, 308, true},
        {"target leaving the installation", head + "b.dll\t@INSTALL_PATH@\\..\\b.dll\r\n", "B", nullptr, 309, true},
        {"target too long to move to", head + "b.dll\t@INSTALL_PATH@\\" + std::string(300, 'x') + ".dll\r\n", "B", nullptr,
         310, true},
        {"empty patch file", head + "b.dll\t@INSTALL_PATH@\\b.dll\r\n", "", nullptr, 401, true},
        {"missing patch file", head + "c.dll\t@INSTALL_PATH@\\c.dll\r\n", nullptr, nullptr, 402, true},
        {"patch file not writable locally", head + "b.dll\t@INSTALL_PATH@\\b.dll\r\n", "B", "b.dll", 404, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetInstalledVersion("1.0.1");
        DeleteFileA(FtpFile(folder + "KelvaraPatchList.inf").c_str());
        DeleteFileA(FtpFile(folder + "b.dll").c_str());
        if (c.list != "<none>") WriteFileText(FtpFile(folder + "KelvaraPatchList.inf"), c.list);
        if (c.secondFile) WriteFileText(FtpFile(folder + "b.dll"), c.secondFile);
        LauncherInstall install;
        install.AddContainer();
        if (c.localDirectory) CUtilityLib::CreateMultiFolder((install.Download() + "\\" + c.localDirectory).c_str(), 1);
        LauncherProcess launcher(install, service.Port("login"));
        EXPECT_EQ(launcher.WaitStatus(PatchFailed(c.code)), PatchFailed(c.code));
        EXPECT_TRUE(launcher.ButtonEnabled());
        EXPECT_EQ(FileText(install.Folder() + "\\a.dll"), c.firstInstalled ? "A" : "<missing>");
        EXPECT_EQ(FileText(install.Folder() + "\\..\\b.dll"), "<missing>");
        EXPECT_EQ(InstalledVersion(), "1.0.1");
        PostMessageA(launcher.WaitPatcher(), WM_COMMAND, IDOK, 0);
        EXPECT_EQ(launcher.WaitExit(), 0u);
        EXPECT_EQ(FileText(install.ProbeOutput()), "<missing>");
    }
}

// Both transfers report a patch server that does not answer as 300, each with its own text.
TEST_F(Patch, ServerDownIs300)
{
    ASSERT_EQ(service.Publish("1.0.2", {"--patch", Source("a.dll", "A")}), 0);
    service.StopFtp();
    for (const char* version : {"1.0.1", static_cast<const char*>(nullptr)}) {
        SCOPED_TRACE(version ? "patch" : "full client");
        SetInstalledVersion(version);
        const std::string text = fw::Format(version ? launcher::kTextPatchFailed : launcher::kTextDownloadFailed, 300);
        LauncherInstall install;
        install.AddContainer();
        LauncherProcess launcher(install, service.Port("login"));
        EXPECT_EQ(launcher.WaitStatus(text), text);
        EXPECT_TRUE(launcher.ButtonEnabled());
    }
}

// A transfer cut short is no file: nothing moves into place, the version stays, and the next
// start fetches the same patch whole.
TEST_F(Patch, ServerStoppedInTheMiddleOfATransfer)
{
    const std::string big = BinaryBytes(4 << 20, 3);
    ASSERT_EQ(service.Publish("1.0.2", {"--patch", Source("small.dll", "S"), "--patch", Source("big.dll", big)}), 0);
    ASSERT_TRUE(service.StartFtp(1 << 20));  // about four seconds for the big file
    LauncherInstall install;
    install.AddContainer();
    WriteFileText(install.Folder() + "\\big.dll", "good old file");
    {
        LauncherProcess launcher(install, service.Port("login"));
        const std::string second = fw::Format(launcher::kTextPatching, 2, 2);
        ASSERT_EQ(launcher.WaitStatus(second), second);
        // Some of the big file has arrived (the launcher holds it open, so only its size is read).
        wintest::WaitUntil([&] { return FileSize(install.Download() + "\\big.dll") >= 500000; },
                           std::chrono::seconds(30));
        ASSERT_LT(FileSize(install.Download() + "\\big.dll"), big.size());
        service.StopFtp();
        EXPECT_EQ(launcher.WaitStatus(PatchFailed(403)), PatchFailed(403));
        EXPECT_EQ(FileText(install.Folder() + "\\small.dll"), "S");
        EXPECT_TRUE(FileText(install.Folder() + "\\big.dll") == "good old file");
        EXPECT_EQ(FileText(install.Download() + "\\big.dll"), "<missing>");
        EXPECT_EQ(InstalledVersion(), "1.0.1");
        PostMessageA(launcher.WaitPatcher(), WM_COMMAND, IDOK, 0);
        EXPECT_EQ(launcher.WaitExit(), 0u);
    }
    ASSERT_TRUE(service.StartFtp());
    EXPECT_EQ(RunToEnd(install, service.Port("login")), LauncherProcess::kStartLine);
    EXPECT_TRUE(FileText(install.Folder() + "\\big.dll") == big);
    EXPECT_EQ(InstalledVersion(), "1.0.2");
}

}  // namespace
