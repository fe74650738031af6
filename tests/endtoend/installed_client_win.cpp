// Installing, finding and photographing the installed client for the end-to-end tests.
#include "tests/endtoend/installed_client_win.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>

#include "framework/handle.h"
#include "launcher/install_removal.h"
#include "tests/support/child_process_win.h"
#include "tests/support/message_pump_win.h"
#include "tests/support/native_command.h"
#include "tests/support/window_search_win.h"

namespace {

// Empty if the process cannot be opened or queried; size comes back as the characters written, so
// the string stops before the terminating zero.
std::string ProcessImage(DWORD process)
{
    HANDLE handle = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, process);
    if (!handle) return {};
    char path[MAX_PATH] = {};
    DWORD size = MAX_PATH;
    const bool ok = QueryFullProcessImageNameA(handle, 0, path, &size);
    CloseHandle(handle);
    return ok ? std::string(path, size) : std::string();
}

// The running-instance record's text, or empty. Read with the system's own calls: this file
// goes into test programs that take the utility library in different forms.
std::string InstanceRecordText()
{
    // The record is this key's default value; no key or no value both give empty.
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Microsoft\\Windows\\CurrentVersion\\AppHandles", 0, KEY_READ, &key) !=
        ERROR_SUCCESS)
        return {};
    char text[64] = {};
    // One byte is held back so a value filling the buffer still ends in a zero.
    DWORD size = sizeof text - 1;
    const LONG read = RegQueryValueExA(key, nullptr, nullptr, nullptr, reinterpret_cast<BYTE*>(text), &size);
    RegCloseKey(key);
    return read == ERROR_SUCCESS ? std::string(text) : std::string();
}

// The text of the first edit control below the window (the wizard's folder field).
std::string FirstEditText(HWND window)
{
    struct Search {
        std::string text;
        bool found = false;
    } search;
    // The state goes through LPARAM because the callback is a lambda without captures, used as a
    // plain function pointer.
    EnumChildWindows(
        window,
        [](HWND child, LPARAM param) -> BOOL {
            auto* s = reinterpret_cast<Search*>(param);
            char name[32] = {};
            GetClassNameA(child, name, sizeof name);
            if (_stricmp(name, "Edit") != 0) return TRUE;
            s->text = WindowText(child);
            s->found = true;
            // FALSE ends the walk at the first edit control.
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
    // A placeholder, so a missing field is told apart from an empty one.
    return search.found ? search.text : "<no folder field>";
}

// Waits until the wizard's button 1 is enabled with a caption other than before; its caption.
std::string WaitButtonCaption(HWND wizard, const std::string& before, DWORD milliseconds)
{
    std::string found;
    wintest::WaitUntil(
        [&] {
            // A closed wizard ends the wait at once with nothing found.
            if (!IsWindow(wizard)) return true;
            const HWND button = GetDlgItem(wizard, IDOK);
            const std::string caption = WindowText(button);
            // With before empty, the first non-empty caption on an enabled, visible button is
            // taken.
            if (button && IsWindowEnabled(button) && IsWindowVisible(button) && caption != before) found = caption;
            return !found.empty();
        },
        std::chrono::milliseconds(milliseconds));
    return found;
}

}  // namespace

// A control's text, also of another process (GetWindowText reads only its caption there).
std::string WindowText(HWND window)
{
    char text[512] = {};
    DWORD_PTR copied = 0;
    // With SMTO_ABORTIFHUNG and a 5-second limit, a hung window leaves the zeroed buffer and so
    // gives empty text; longer text is cut to 511 characters.
    SendMessageTimeoutA(window, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG, 5000, &copied);
    return text;
}

std::string SetupExe() { return native::WinePath(SetupExeLinux()); }
std::string SetupExeLinux() { return KELVARA_SETUP_FOLDER "/setup.exe"; }

std::string SetupVersion()
{
    // Only the first line; a missing file gives empty.
    std::ifstream in(native::WinePath(KELVARA_SETUP_FOLDER "/version.txt"));
    std::string version;
    std::getline(in, version);
    return version;
}

DWORD InstallSilently(const std::string& folder)
{
    // The folder goes last and unquoted, as the installer reads it.
    wintest::ChildProcess setup("\"" + SetupExe() + "\" /S /D=" + folder, wintest::TestBinFolder());
    return setup.WaitExit(120000);
}

bool UninstallSilently(const std::string& folder)
{
    // The uninstaller runs on from a copy of itself, so that it can remove its own file: wait
    // for what it removes, its uninstall entry last of all.
    wintest::ChildProcess uninstall("\"" + folder + "\\uninstall.exe\" /S", folder);
    const std::string entry =
        std::string("Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\{") + launcher::kProductGuid + "}";
    // True once the uninstall entry and the container program are both gone within 60 seconds.
    return wintest::WaitUntil(
        [&] {
            HKEY key = nullptr;
            const bool listed = RegOpenKeyExA(HKEY_LOCAL_MACHINE, entry.c_str(), 0, KEY_READ, &key) == ERROR_SUCCESS;
            if (key) RegCloseKey(key);
            return !listed &&
                   GetFileAttributesA((folder + "\\KelvaraContainer.exe").c_str()) == INVALID_FILE_ATTRIBUTES;
        },
        std::chrono::seconds(60));
}

// The first top-level window whose process's program path equals file, ignoring case, gives its
// process, else 0; a process without a top-level window is never found.
DWORD ProcessOfFile(const std::string& file)
{
    struct Search {
        const std::string* file;
        DWORD found;
    } search{&file, 0};
    EnumWindows(
        [](HWND window, LPARAM param) -> BOOL {
            auto* s = reinterpret_cast<Search*>(param);
            DWORD owner = 0;
            GetWindowThreadProcessId(window, &owner);
            if (_stricmp(ProcessImage(owner).c_str(), s->file->c_str()) != 0) return TRUE;
            s->found = owner;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

std::string ClickThroughSetup(const std::string& setupFile, const std::string& prefix)
{
    DWORD process = 0;
    // The setup process must show a window within 60 seconds, then a #32770 dialog within 30,
    // watched through a handle that can wait on the process.
    if (!wintest::WaitUntil([&] { return (process = ProcessOfFile(setupFile)) != 0; }, std::chrono::seconds(60)))
        return "<no wizard>";
    fw::UniqueHandle handle(OpenProcess(SYNCHRONIZE, FALSE, process));
    const HWND wizard = wintest::WaitForWindowOf(process, "#32770", nullptr, std::chrono::seconds(30), handle.get());
    if (!wizard) return "<no wizard>";
    // Remembering the install caption lets the next wait tell when the button comes back changed.
    const std::string install = WaitButtonCaption(wizard, "", 30000);
    const std::string folder = FirstEditText(wizard);
    KeepScreenshot(prefix + "-folder");
    // Posted, so this thread does not wait while the wizard handles the click.
    PostMessageA(wizard, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(wizard, IDOK)));
    // While it installs the button is disabled; it comes back as the one that closes the wizard.
    if (WaitButtonCaption(wizard, install, 120000).empty()) {
        KeepScreenshot(prefix + "-stuck");
        return "<not done>";
    }
    KeepScreenshot(prefix + "-done");
    PostMessageA(wizard, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(wizard, IDOK)));
    // The second click closes the wizard, whose process must end within 30 seconds; without a
    // handle there is nothing to wait on.
    if (!handle || WaitForSingleObject(handle.get(), 30000) != WAIT_OBJECT_0) return "<not done>";
    return folder;
}

DWORD ProcessOfWindow(HWND window)
{
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    return owner;
}

HWND WaitInstalledContainer(const std::string& folder, DWORD notProcess, DWORD milliseconds)
{
    const std::string program = folder + "\\KelvaraContainer.exe";
    HWND found = nullptr;
    wintest::WaitUntil(
        [&] {
            const std::string record = InstanceRecordText();
            if (record.empty()) return false;
            // The record holds the handle as decimal text; text that is no number reads as 0 and
            // is passed over.
            const HWND window = reinterpret_cast<HWND>(static_cast<INT_PTR>(atol(record.c_str())));
            const DWORD owner = window && IsWindow(window) ? ProcessOfWindow(window) : 0;
            // Only a visible window of a process other than notProcess running this folder's
            // KelvaraContainer.exe counts, so a caller can skip an instance it knows.
            if (owner && owner != notProcess && IsWindowVisible(window) &&
                _stricmp(ProcessImage(owner).c_str(), program.c_str()) == 0)
                found = window;
            return found != nullptr;
        },
        std::chrono::milliseconds(milliseconds));
    return found;
}

bool CloseAndWait(HWND window, std::vector<std::string>* questions, DWORD milliseconds)
{
    const DWORD owner = ProcessOfWindow(window);
    fw::UniqueHandle process(OpenProcess(SYNCHRONIZE, FALSE, owner));
    if (!process) return false;
    PostMessageA(window, WM_CLOSE, 0, 0);
    // Polls in 100 ms steps: with milliseconds 1000, eleven rounds before giving up.
    for (DWORD waited = 0; waited <= milliseconds; waited += 100) {
        if (WaitForSingleObject(process.get(), 100) == WAIT_OBJECT_0) return true;
        const HWND box = wintest::FindWindowOf(owner, "#32770");
        // Another visible dialog of the process is taken as a question asked on close.
        if (!box || box == window || !IsWindowVisible(box)) continue;
        std::string text;
        EnumChildWindows(
            box,
            [](HWND child, LPARAM param) -> BOOL {
                char name[32] = {};
                GetClassNameA(child, name, sizeof name);
                if (_stricmp(name, "Static") == 0) *reinterpret_cast<std::string*>(param) += WindowText(child);
                return TRUE;
            },
            reinterpret_cast<LPARAM>(&text));
        if (questions) questions->push_back(text);
        // Answers No if the box has such a button, else OK, and waits up to 2 seconds for it to
        // hide.
        PostMessageA(box, WM_COMMAND, GetDlgItem(box, IDNO) ? IDNO : IDOK, 0);
        wintest::WaitUntil([box] { return !IsWindowVisible(box); }, std::chrono::seconds(2));
    }
    KeepScreenshot("not-closed");
    return false;
}

void KeepScreenshot(const std::string& name)
{
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    // One folder per test, suite.test under KELVARA_TEST_OUTPUT, with "none" for both names
    // outside a test.
    const std::string folder = std::string(KELVARA_TEST_OUTPUT) + "/" + (test ? test->test_suite_name() : "none") +
                               "." + (test ? test->name() : "none");
    const std::string file = folder + "/" + name + ".png";
    // A test's first screenshot clears what an earlier run of it left.
    static std::string lastFolder;
    // lastFolder lives across calls, so the folder is cleared only when it differs from the
    // previous call's.
    const std::string clear = folder == lastFolder ? "" : "rm -rf " + native::Quote(folder) + " && ";
    lastFolder = folder;
    const int status =
        native::Run(clear + "mkdir -p " + native::Quote(folder) + " && import -window root " + native::Quote(file));
    if (status != 0) ADD_FAILURE() << "no screenshot " << file << " (status " << status << ")";
    else std::printf("screenshot: %s\n", file.c_str());
}
