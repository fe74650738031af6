// Launching and patching from process start: a machine with only the launcher gets the full
// client from the service as this build's real installer, clicked through as a user would; a
// newer version published as a patch is then fetched and put in place, and the client starts. A
// damaged installation is removed by its installer's log and installed again.
#include <gtest/gtest.h>

#include "tests/endtoend/installed_client_win.h"
#include "tests/launcher/launcher_test_fixture.h"
#include "tests/support/message_pump_win.h"
#include "util/utility_lib.h"

namespace {

using LaunchAndPatch = LauncherServiceTest;

TEST_F(LaunchAndPatch, FullClientIsInstalledThenPatchedAndStarted)
{
    const std::string version = SetupVersion();
    ASSERT_FALSE(version.empty());
    // The client started at the end keeps the user's stores apart.
    native::TempFolder user("user");
    SetEnvironmentVariableA("KELVARA_USERDATA", user.Wine().c_str());
    ASSERT_EQ(service.Publish(version, {"--setup", SetupExeLinux()}), 0);
    LauncherInstall install;  // the launcher alone: the client is missing

    {
        SCOPED_TRACE("full client");
        LauncherProcess launcher(install, service.Port("login"));
        // The launcher runs the downloaded installer and ends; the wizard proposes the launcher's folder.
        EXPECT_EQ(ClickThroughSetup(install.Download() + "\\setup.exe", "setup"), install.Folder());
        EXPECT_EQ(launcher.WaitExit(), 0u);
    }
    for (const char* file : {"KelvaraContainer.exe", "KelvaraComp.dll", "Zoksmp.dll", "ZoUtil.dll", "ZoDraw.dll",
                             "KelvaraCommon.dll", "Config\\SERVER_INFO.ini", "uninstall.exe"})
        EXPECT_NE(FileSize(install.Folder() + "\\" + file), 0u) << file;
    EXPECT_EQ(InstalledVersion(), version);
    // The uninstall entry names the installer's log in the installation folder, which lists its files.
    EXPECT_TRUE(UninstallEntryExists());
    EXPECT_NE(FileText(install.Folder() + "\\install.log").find("KelvaraContainer.exe\r\n"), std::string::npos);
    // Chrome, Edge and Chromium find the browser host through the manifest the installer registered.
    for (const char* browser : {"Google\\Chrome", "Microsoft\\Edge", "Chromium"}) {
        char manifest[MAX_PATH] = {};
        const std::string key = std::string("Software\\") + browser + "\\NativeMessagingHosts\\com.kelvara.browser_host";
        EXPECT_TRUE(CUtilityLib::ReadRegistry(HKEY_CURRENT_USER, key.c_str(), "", manifest, sizeof manifest)) << key;
        EXPECT_NE(FileSize(manifest), 0u) << key << " names " << manifest;
    }

    {
        SCOPED_TRACE("patch");
        const std::string patched = version + "-1";
        ASSERT_EQ(service.Publish(patched, {"--patch", KELVARA_BIN_FOLDER "/KelvaraContainer.exe",
                                            "--patch", Source("notice.txt", "patched") + "=@INSTALL_PATH@\\Notice\\notice.txt"}),
                  0);
        install.PutLauncher();  // the installed launcher asks the deployment's server, not this test's
        LauncherProcess launcher(install, service.Port("login"));
        const HWND container = WaitInstalledContainer(install.Folder());
        ASSERT_NE(container, nullptr) << launcher.Status();
        KeepScreenshot("client-started");
        EXPECT_EQ(launcher.WaitExit(), 0u);
        EXPECT_EQ(InstalledVersion(), patched);
        EXPECT_EQ(FileText(install.Folder() + "\\Notice\\notice.txt"), "patched");
        EXPECT_TRUE(CloseAndWait(container));
    }
    SetEnvironmentVariableA("KELVARA_USERDATA", nullptr);
}

// A damaged installation (its container gone) is removed as its installer's log names it, and
// the full client installed again in its place.
TEST_F(LaunchAndPatch, DamagedInstallationIsRemovedAndInstalledAgain)
{
    const std::string version = SetupVersion();
    ASSERT_EQ(service.Publish(version, {"--setup", SetupExeLinux()}), 0);
    native::TempFolder user("user");
    SetEnvironmentVariableA("KELVARA_USERDATA", user.Wine().c_str());
    LauncherInstall install;
    ASSERT_EQ(InstallSilently(install.Folder()), 0u);
    install.PutLauncher();
    ASSERT_TRUE(DeleteFileA((install.Folder() + "\\KelvaraContainer.exe").c_str()));

    LauncherProcess launcher(install, service.Port("login"));
    // The wizard comes up once the removal is done and the installer fetched.
    DWORD setup = 0;
    wintest::WaitUntil([&] { return (setup = ProcessOfFile(install.Download() + "\\setup.exe")) != 0; },
                       std::chrono::seconds(60));
    ASSERT_NE(setup, 0u);
    EXPECT_EQ(FileSize(install.Folder() + "\\KelvaraComp.dll"), 0u);
    EXPECT_EQ(FileSize(install.Folder() + "\\install.log"), 0u);
    EXPECT_FALSE(UninstallEntryExists());
    EXPECT_EQ(ClickThroughSetup(install.Download() + "\\setup.exe", "setup"), install.Folder());
    EXPECT_EQ(launcher.WaitExit(), 0u);
    for (const char* file : {"KelvaraContainer.exe", "KelvaraComp.dll", "install.log"})
        EXPECT_NE(FileSize(install.Folder() + "\\" + file), 0u) << file;
    EXPECT_TRUE(UninstallEntryExists());
    EXPECT_EQ(InstalledVersion(), version);
    SetEnvironmentVariableA("KELVARA_USERDATA", nullptr);
}

}  // namespace
