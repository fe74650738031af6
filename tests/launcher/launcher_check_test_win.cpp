// The launcher against the stand-in service: the version check and its answers, the damaged
// installation, the full client, one launcher at a time, and the window itself.
#include <gtest/gtest.h>

#include "launcher/launcher_texts.h"
#include "framework/handle.h"
#include "launcher_test_fixture.h"
#include "util/utility_lib.h"

namespace {

using Check = LauncherServiceTest;

TEST_F(Check, CurrentClientStartsTheContainerWithTheLauncherCommandLine)
{
    ASSERT_EQ(service.Publish("1.0.1", {"--setup", SourceProbe("setup.exe")}), 0);
    SetInstalledVersion("1.0.1");
    LauncherInstall install;
    install.AddContainer();
    EXPECT_EQ(RunToEnd(install, service.Port("login")), LauncherProcess::kStartLine);
    EXPECT_EQ(InstalledVersion(), "1.0.1");
}

// Without a valid client the launcher removes what the installer's log names, but only when
// that is its own folder, and asks with version 0.
TEST_F(Check, DamagedInstallationIsRemovedOnlyFromTheLauncherFolder)
{
    for (const bool ours : {true, false}) {
        SCOPED_TRACE(ours ? "log in the launcher's folder" : "log in another folder");
        LauncherInstall install;  // no container: the client is damaged
        native::TempFolder other("other");
        const std::string logFolder = ours ? install.Folder() : other.Wine();
        WriteFileText(logFolder + "\\old.dll", "old");
        SetUninstallLog((logFolder + "\\setup.log").c_str());
        SetInstalledVersion("1.0.1");

        LauncherProcess launcher(install, service.Port("login"));
        // Nothing is published: the service has nothing to offer ("100"), and there is no client to start.
        EXPECT_EQ(launcher.WaitStatus(launcher::kTextNoInstallFile), launcher::kTextNoInstallFile);
        EXPECT_TRUE(launcher.ButtonEnabled());
        EXPECT_EQ(FileText(logFolder + "\\old.dll"), ours ? "<missing>" : "old");
        EXPECT_EQ(UninstallEntryExists(), !ours);
        PostMessageA(launcher.WaitPatcher(), WM_COMMAND, IDOK, 0);
        EXPECT_EQ(launcher.WaitExit(), 0u);
        EXPECT_EQ(FileText(install.ProbeOutput()), "<missing>");
        SetUninstallLog(nullptr);
    }
}

// "210": the full client's setup program is run; any other file is a launcher update, left in
// the download folder while the container starts. An empty "Version" counts as none.
TEST_F(Check, FullClientDownload)
{
    ASSERT_EQ(service.Publish("1.0.1", {"--setup", SourceProbe("Setup.EXE")}), 0);
    const std::string setupBytes = FileText(service.Source() + "\\Setup.EXE");
    {
        SCOPED_TRACE("setup program, empty version value");
        SetInstalledVersion("");
        LauncherInstall install;
        EXPECT_EQ(RunToEnd(install, service.Port("login")), "");  // the setup program runs without arguments
        EXPECT_TRUE(FileText(install.Download() + "\\Setup.EXE") == setupBytes);
    }
    {
        SCOPED_TRACE("launcher update");
        ASSERT_EQ(service.Publish("1.0.2", {"--setup", Source("Kelvara.exe", BinaryBytes(300000, 7))}), 0);
        SetInstalledVersion(nullptr);
        LauncherInstall install;
        install.AddContainer();
        EXPECT_EQ(RunToEnd(install, service.Port("login")), LauncherProcess::kStartLine);
        EXPECT_TRUE(FileText(install.Download() + "\\Kelvara.exe") == BinaryBytes(300000, 7));
        EXPECT_EQ(InstalledVersion(), "<none>");
    }
}

TEST_F(Check, ServerDownThenOneLauncherAtATime)
{
    LauncherInstall install;
    install.AddContainer();
    SetInstalledVersion("1.0.1");
    LauncherProcess first(install, FreeLoopbackPort());
    EXPECT_EQ(first.WaitStatus(launcher::kTextHostNotListening), launcher::kTextHostNotListening);
    EXPECT_TRUE(first.ButtonEnabled());

    LauncherProcess second(install, service.Port("login"));
    const HWND box = second.WaitMessageBox();
    ASSERT_TRUE(box);
    char caption[64] = {};
    GetWindowTextA(box, caption, sizeof caption);
    EXPECT_STREQ(caption, launcher::kTextCaption);
    PostMessageA(box, WM_COMMAND, IDOK, 0);
    EXPECT_EQ(second.WaitExit(), 0u);
    EXPECT_EQ(first.Status(), launcher::kTextHostNotListening);

    PostMessageA(first.WaitPatcher(), WM_COMMAND, IDOK, 0);
    EXPECT_EQ(first.WaitExit(), 0u);
    EXPECT_EQ(FileText(install.ProbeOutput()), "<missing>");
}

TEST_F(Check, RunningContainerIsBroughtForwardOrNamed)
{
    fw::UniqueHandle container(CreateMutexA(nullptr, FALSE, "KelvaraClientProgram"));
    const char* appHandles = "Software\\Microsoft\\Windows\\CurrentVersion\\AppHandles";
    char saved[64] = {};
    const bool hadRecord = CUtilityLib::ReadRegistry(HKEY_CURRENT_USER, appHandles, nullptr, saved, sizeof saved);
    LauncherInstall install;

    // A record naming no window: the two-period message.
    CUtilityLib::WriteRegistry(HKEY_CURRENT_USER, appHandles, nullptr, "0");
    {
        LauncherProcess launcher(install, service.Port("login"));
        const HWND box = launcher.WaitMessageBox();
        ASSERT_TRUE(box);
        PostMessageA(box, WM_COMMAND, IDOK, 0);
        EXPECT_EQ(launcher.WaitExit(), 0u);
    }
    // A record naming a window: no message, the launcher just ends.
    const HWND window = CreateWindowExA(0, "STATIC", "container", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    CUtilityLib::WriteRegistry(HKEY_CURRENT_USER, appHandles, nullptr,
                               std::to_string(reinterpret_cast<INT_PTR>(window)).c_str());
    {
        LauncherProcess launcher(install, service.Port("login"));
        EXPECT_EQ(launcher.WaitExit(), 0u);
        EXPECT_FALSE(launcher.WaitMessageBox(0));
    }
    DestroyWindow(window);
    if (hadRecord)
        CUtilityLib::WriteRegistry(HKEY_CURRENT_USER, appHandles, nullptr, saved);
    else
        CUtilityLib::DeleteRegistryValue(HKEY_CURRENT_USER, appHandles, nullptr);
}

TEST_F(Check, WindowDragsFromAnyPointAndTheButtonIsShaped)
{
    LauncherInstall install;
    LauncherProcess launcher(install, FreeLoopbackPort());
    const HWND patcher = launcher.WaitPatcher();
    ASSERT_TRUE(patcher);
    RECT frame{};
    GetWindowRect(patcher, &frame);
    EXPECT_EQ(frame.right - frame.left, 400);
    EXPECT_EQ(frame.bottom - frame.top, 100);
    EXPECT_EQ(SendMessageA(patcher, WM_NCHITTEST, 0, MAKELPARAM(frame.left + 10, frame.top + 10)), HTCAPTION);

    const HWND button = GetDlgItem(patcher, IDOK);
    RECT place{};
    GetWindowRect(button, &place);
    EXPECT_EQ(place.left - frame.left, 176);
    EXPECT_EQ(place.top - frame.top, 73);
    HRGN region = CreateRectRgn(0, 0, 0, 0);
    ASSERT_NE(GetWindowRgn(button, region), ERROR);
    EXPECT_FALSE(PtInRegion(region, 0, 0));  // a green corner is cut away
    EXPECT_TRUE(PtInRegion(region, 22, 10));
    DeleteObject(region);
}

}  // namespace
