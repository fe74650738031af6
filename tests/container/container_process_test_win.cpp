// KelvaraContainer.exe as real processes: single start across processes, the launcher's mutex,
// damaged stores, the options applied to the main window, the keys that must not close it,
// the shutdown, the launcher self-update and the restart command line.
#include <gtest/gtest.h>

#include "container/after_dialog.h"
#include "container/start_line.h"
#include "container_process.h"
#include "tests/support/message_pump_win.h"
#include "tests/support/window_search_win.h"
#include "util/utility_lib.h"

namespace {

const char* const kRunKey = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";

// The shown sign-in dialog of the process, or null after 15 s.
HWND WaitSignInDialog(DWORD process)
{
    return wintest::WaitForWindowOf(process, "#32770", "로그인", std::chrono::seconds(15));
}

class Container : public ::testing::Test {
protected:
    void SetUp() override
    {
        CUtilityLib::DeleteRegistryKey(HKEY_CURRENT_USER, "Software\\Microsoft\\Windows\\CurrentVersion", "AppHandles");
    }
    void TearDown() override { CUtilityLib::DeleteRegistryValue(HKEY_CURRENT_USER, kRunKey, "Kelvara"); }

    // Closes the main window as the end of the program's life does, and waits for the exit.
    static DWORD Close(ContainerProcess& process, HWND window)
    {
        PostMessageA(window, WM_CLOSE, 0, 0);
        return process.WaitExit();
    }

    std::string UserStore(const char* name) const { return install.UserFolder() + "\\" + name + ".ini"; }
    std::string InstallStore(const char* name) const { return install.Folder() + "\\Config\\" + name + ".ini"; }

    Installation install;
};

TEST_F(Container, RunsOnceAndASecondStartBringsTheFirstForward)
{
    ContainerProcess first(install, "ksmp:////CMDLINE?CMD_R:1=2");
    HWND window = first.WaitMainWindow();
    ASSERT_NE(window, nullptr);
    // The sign-in dialog comes to the front as the first instance starts; let it, before the
    // second start brings the main window forward.
    ASSERT_NE(WaitSignInDialog(first.Id()), nullptr);
    const LONG_PTR ex = GetWindowLongPtrA(window, GWL_EXSTYLE);
    EXPECT_TRUE(ex & WS_EX_TOOLWINDOW);
    EXPECT_FALSE(ex & WS_EX_APPWINDOW);

    ContainerProcess second(install);
    EXPECT_EQ(second.WaitMessageBox(1500), nullptr);
    EXPECT_EQ(second.WaitExit(), 0u);
    EXPECT_EQ(GetForegroundWindow(), window);
    EXPECT_TRUE(IsWindow(window));

    EXPECT_EQ(Close(first, window), 0u);
    EXPECT_EQ(InstanceRecord(), "<none>");
    // Closed before signing in: nothing was saved.
    EXPECT_FALSE(FileExists(UserStore("USER_SETTING_OPTION_INFO")));
    // The mutex went with the first process: a new start runs.
    ContainerProcess third(install);
    HWND again = third.WaitMainWindow();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(Close(third, again), 0u);
}

struct RefusalCase {
    const char* mutex;
    bool staleRecord;
    const char* text;
};

TEST_F(Container, RefusesWhileLauncherOrAnotherInstanceRuns)
{
    const RefusalCase cases[] = {
        {"KelvaraPatcher", false, "Kelvara 클라이언트가 이미 실행 중입니다..."},
        {"KelvaraClientProgram", true, "Kelvara 클라이언트가 이미 실행 중입니다...."},
        {"KelvaraClientProgram", false, "Kelvara 클라이언트가 이미 실행 중입니다...."},
    };
    for (const RefusalCase& c : cases) {
        fw::UniqueHandle held(CreateMutexA(nullptr, TRUE, c.mutex));
        if (c.staleRecord)
            CUtilityLib::WriteRegistry(HKEY_CURRENT_USER, "Software\\Microsoft\\Windows\\CurrentVersion\\AppHandles",
                                       nullptr, "12345");
        ContainerProcess process(install);
        HWND box = process.WaitMessageBox();
        ASSERT_NE(box, nullptr) << c.mutex;
        EXPECT_EQ(MessageBoxText(box), c.text);
        EXPECT_EQ(WindowCaption(box), "Kelvara");
        PressOk(box);
        EXPECT_EQ(process.WaitExit(), 0u);
        ReleaseMutex(held.get());
        CUtilityLib::DeleteRegistryKey(HKEY_CURRENT_USER, "Software\\Microsoft\\Windows\\CurrentVersion", "AppHandles");
    }
}

TEST_F(Container, DamagedOrMissingDefaultsEndTheProgram)
{
    for (const char* contents : {"[Setting]\nMain component pos=1,2\nbroken line\n", "[Setting]\nMain component pos=12\n", ""}) {
        if (*contents)
            WriteText(InstallStore("CONTAINER_DEFAULT_INFO"), contents);
        else
            DeleteFileA(InstallStore("CONTAINER_DEFAULT_INFO").c_str());
        ContainerProcess process(install);
        HWND box = process.WaitMessageBox();
        ASSERT_NE(box, nullptr) << contents;
        EXPECT_EQ(MessageBoxText(box), "기본 환경설정 초기화에 실패했습니다.");
        EXPECT_EQ(WindowCaption(box), "에러");
        PressOk(box);
        EXPECT_EQ(process.WaitExit(), 0u);
        EXPECT_EQ(InstanceRecord(), "<none>");
    }
}

TEST_F(Container, DamagedUserSettingsKeepTheTrayIconAndTheFile)
{
    const std::string damaged = "[KeepID]\nID=someone\nPW=abc\n[Setting\nXPos=3\n";
    WriteText(UserStore("USER_SETTING_OPTION_INFO"), damaged);
    ContainerProcess process(install);
    HWND box = process.WaitMessageBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(MessageBoxText(box), "사용자 환경설정 초기화에 실패했습니다.");
    EXPECT_EQ(WindowCaption(box), "에러");
    PressOk(box);
    HWND window = process.WaitMainWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(process.WaitExit(300), static_cast<DWORD>(STILL_ACTIVE));
    EXPECT_EQ(Close(process, window), 0u);
    EXPECT_EQ(ReadText(UserStore("USER_SETTING_OPTION_INFO")), damaged);
}

TEST_F(Container, AppliesTheUserOptionsToTheMainWindow)
{
    WriteText(UserStore("USER_SETTING_OPTION_INFO"),
              "[Setting]\nAlwaysOnTop=1\nAutoStart=1\nTransparentUsage=1\nTransparentValue=70\nXPos=10\nYPos=20\n");
    {
        ContainerProcess process(install);
        HWND window = process.WaitMainWindow();
        ASSERT_NE(window, nullptr);
        EXPECT_TRUE(GetWindowLongPtrA(window, GWL_EXSTYLE) & WS_EX_TOPMOST);
        BYTE alpha = 0;
        DWORD flags = 0;
        ASSERT_TRUE(GetLayeredWindowAttributes(window, nullptr, &alpha, &flags));
        EXPECT_EQ(alpha, 70 * 255 / 100);
        char run[512] = {};
        ASSERT_EQ(CUtilityLib::ReadRegistry(HKEY_CURRENT_USER, kRunKey, "Kelvara", run, sizeof run), 1);
        EXPECT_EQ(std::string(run), "\"" + install.Folder() + "\\Kelvara.exe\" ksmp:////CMDLINE?CMD_R:1=2");
        EXPECT_EQ(Close(process, window), 0u);
    }
    WriteText(UserStore("USER_SETTING_OPTION_INFO"), "[Setting]\nAlwaysOnTop=0\nAutoStart=0\nTransparentUsage=0\n");
    ContainerProcess process(install);
    HWND window = process.WaitMainWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_FALSE(GetWindowLongPtrA(window, GWL_EXSTYLE) & WS_EX_TOPMOST);
    EXPECT_FALSE(GetWindowLongPtrA(window, GWL_EXSTYLE) & WS_EX_LAYERED);
    char run[512] = {};
    EXPECT_EQ(CUtilityLib::ReadRegistry(HKEY_CURRENT_USER, kRunKey, "Kelvara", run, sizeof run), 0);
    EXPECT_EQ(Close(process, window), 0u);
}

TEST_F(Container, StartUpEntryStartsTheLauncherFromAFolderWithASpace)
{
    WriteText(UserStore("USER_SETTING_OPTION_INFO"), "[Setting]\nAutoStart=1\n");
    std::string entry;
    {
        ContainerProcess process(install);
        HWND window = process.WaitMainWindow();
        ASSERT_NE(window, nullptr);
        char run[512] = {};
        ASSERT_EQ(CUtilityLib::ReadRegistry(HKEY_CURRENT_USER, kRunKey, "Kelvara", run, sizeof run), 1);
        entry = run;
        EXPECT_EQ(Close(process, window), 0u);
    }
    // Windows runs the entry as a command line. The launcher is a probe that records what it
    // was given; a second probe is named like the folder up to its space, where an unquoted
    // path would be taken to end.
    const std::string probe = TestBinFolder() + "\\command_line_probe.exe";
    const std::string folder = install.Folder();
    const std::string hijacker = folder.substr(0, folder.find(' ', folder.rfind('\\'))) + ".exe";
    ASSERT_TRUE(CopyFileA(probe.c_str(), (folder + "\\Kelvara.exe").c_str(), FALSE));
    ASSERT_TRUE(CopyFileA(probe.c_str(), hijacker.c_str(), FALSE));
    const std::string out = install.UserFolder() + "\\started.txt";
    SetEnvironmentVariableA("KELVARA_PROBE_OUT", out.c_str());
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION started{};
    const BOOL ran = CreateProcessA(nullptr, entry.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &started);
    SetEnvironmentVariableA("KELVARA_PROBE_OUT", nullptr);
    if (ran) {
        fw::UniqueHandle process(started.hProcess), thread(started.hThread);
        EXPECT_EQ(WaitForSingleObject(process.get(), 15000), WAIT_OBJECT_0);
    }
    DeleteFileA(hijacker.c_str());
    ASSERT_TRUE(ran) << entry;
    EXPECT_EQ(ReadText(out), "ksmp:////CMDLINE?CMD_R:1=2") << entry;
    EXPECT_EQ(ReadStartLine(ReadText(out)).restart, 2);
}

TEST_F(Container, EnterAndEscapeDoNotCloseIt)
{
    ContainerProcess process(install);
    HWND window = process.WaitMainWindow();
    ASSERT_NE(window, nullptr);
    for (WPARAM key : {VK_ESCAPE, VK_RETURN}) {
        PostMessageA(window, WM_KEYDOWN, key, 0);
        PostMessageA(window, WM_KEYUP, key, 0);
    }
    EXPECT_EQ(process.WaitExit(700), static_cast<DWORD>(STILL_ACTIVE));
    EXPECT_TRUE(IsWindow(window));
    EXPECT_EQ(Close(process, window), 0u);
}

TEST_F(Container, EndOfSessionRunsTheShutdown)
{
    ContainerProcess process(install);
    HWND window = process.WaitMainWindow();
    ASSERT_NE(window, nullptr);
    SendMessageTimeoutA(window, WM_ENDSESSION, TRUE, 0, SMTO_ABORTIFHUNG, 5000, nullptr);
    EXPECT_EQ(process.WaitExit(), 0u);
    EXPECT_EQ(InstanceRecord(), "<none>");
}

TEST_F(Container, LauncherUpdateReplacesTheLauncherAtExit)
{
    WriteText(install.Folder() + "\\Kelvara.exe", "old launcher");
    CUtilityLib::CreateMultiFolder((install.Folder() + "\\Download").c_str(), 1);
    WriteText(install.Folder() + "\\Download\\Kelvara.exe", "new launcher");
    ContainerProcess process(install);
    HWND window = process.WaitMainWindow();
    ASSERT_NE(window, nullptr);
    // Nothing moves while the container runs.
    EXPECT_EQ(ReadText(install.Folder() + "\\Kelvara.exe"), "old launcher");
    EXPECT_EQ(Close(process, window), 0u);
    EXPECT_EQ(ReadText(install.Folder() + "\\Kelvara.exe"), "new launcher");
    EXPECT_FALSE(FileExists(install.Folder() + "\\Download\\Kelvara.exe"));
}

TEST_F(Container, RestartPassesTheMessageToTheNewInstance)
{
    const std::string probe = TestBinFolder() + "\\command_line_probe.exe";
    const std::string out = install.UserFolder() + "\\probe.txt";
    SetEnvironmentVariableA("KELVARA_PROBE_OUT", out.c_str());
    ASSERT_TRUE(StartRestartedInstance(probe, "다른 곳에서 로그인하여 로그아웃되었습니다."));
    // The probe writes its line elsewhere and renames it, so the file appears whole; it can be
    // read once the rename has let go of it (a file held open for deletion cannot be opened).
    std::string line;
    EXPECT_TRUE(wintest::PumpUntil([&] { return !(line = ReadText(out)).empty(); }, std::chrono::seconds(10)));
    SetEnvironmentVariableA("KELVARA_PROBE_OUT", nullptr);
    const StartLine read = ReadStartLine(line);
    EXPECT_EQ(read.restart, 1) << line;
    EXPECT_EQ(read.message, "다른 곳에서 로그인하여 로그아웃되었습니다.");

    // The container itself takes that line and shows the message as a notice while it starts
    // (the notice is modal, so the main dialog shows once it is answered).
    ContainerProcess process(install, line);
    HWND notice = wintest::WaitForWindowOf(process.Id(), "#32770", "알림", std::chrono::seconds(15), process.Handle());
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(MessageBoxText(notice), "다른 곳에서 로그인하여 로그아웃되었습니다.");
    PressOk(notice);
    HWND window = process.WaitMainWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(Close(process, window), 0u);
}

}  // namespace
