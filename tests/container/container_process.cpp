// Starting and watching container processes for the tests.
#include "container_process.h"

#include <chrono>
#include <fstream>

#include "tests/support/message_pump_win.h"
#include "tests/support/window_search_win.h"
#include "util/utility_lib.h"

namespace {

// Builds names such as "<temp>kelvara_install_<pid>_1". The static counter keeps successive
// Installations in one test process from sharing a folder.
std::string Unique(const char* what)
{
    static int counter = 0;
    char base[MAX_PATH];
    GetTempPathA(MAX_PATH, base);
    return std::string(base) + "kelvara_" + what + "_" + std::to_string(GetCurrentProcessId()) + "_" +
           std::to_string(++counter);
}

// Callback for EnumChildWindows. It appends the text of each non-empty "Static" child to the
// string passed through LPARAM. Returning TRUE continues the enumeration, so several texts are
// joined in enumeration order.
BOOL CALLBACK CollectStatic(HWND child, LPARAM param)
{
    char name[32] = {};
    GetClassNameA(child, name, sizeof name);
    if (_stricmp(name, "Static") == 0) {
        char text[512] = {};
        GetWindowTextA(child, text, sizeof text);
        if (*text) *reinterpret_cast<std::string*>(param) += text;
    }
    return TRUE;
}

}  // namespace

// The " folder" suffix puts a space in the installation path. Files are copied from the test bin
// folder with overwriting allowed. The user folder variable is set in this process so the child
// processes inherit it.
Installation::Installation() : m_folder(Unique("install") + " folder"), m_user(Unique("user"))
{
    const std::string bin = TestBinFolder();
    CUtilityLib::CreateMultiFolder((m_folder + "\\Config").c_str(), 1);
    CUtilityLib::CreateMultiFolder(m_user.c_str(), 1);
    for (const char* file : {"KelvaraContainer.exe", "Zoksmp.dll", "ZoUtil.dll", "KelvaraCommon.dll"})
        CopyFileA((bin + "\\" + file).c_str(), (m_folder + "\\" + file).c_str(), FALSE);
    for (const char* store : {"CONTAINER_DEFAULT_INFO", "INSTALLED_COMPONENT_INFO", "KELVARA_INFO_TIP",
                              "USER_SETTING_COMPONENT_INFO", "SERVER_INFO"}) {
        const std::string name = std::string("\\Config\\") + store + ".ini";
        CopyFileA((bin + name).c_str(), (m_folder + name).c_str(), FALSE);
    }
    SetEnvironmentVariableA("KELVARA_USERDATA", m_user.c_str());
}

Installation::~Installation()
{
    // The environment variable is cleared first, then both folders are deleted.
    SetEnvironmentVariableA("KELVARA_USERDATA", nullptr);
    CUtilityLib::SHDeleteDirectoryAll(m_folder);
    CUtilityLib::SHDeleteDirectoryAll(m_user);
}

// The executable path is quoted because the folder name has a space. Arguments follow after a
// single space only when given, and the child runs in the installation folder.
ContainerProcess::ContainerProcess(const Installation& installation, const std::string& arguments)
    : m_child("\"" + installation.Exe() + "\"" + (arguments.empty() ? "" : " " + arguments), installation.Folder())
{
}

HWND ContainerProcess::WaitMainWindow(DWORD milliseconds)
{
    // The record names the dialog as its initialisation starts; its modal loop shows it only
    // once the initialisation is over and the first messages have run.
    HWND window = nullptr;
    wintest::PumpUntil(
        [&] {
            HWND named = reinterpret_cast<HWND>(static_cast<INT_PTR>(atol(InstanceRecord().c_str())));
            DWORD owner = 0;
            if (named && IsWindow(named) && GetWindowThreadProcessId(named, &owner) && owner == m_child.Id() &&
                IsWindowVisible(named))
                window = named;
            // Stops early when the child has ended, in which case the result stays null.
            return window != nullptr || m_child.HasEnded();
        },
        std::chrono::milliseconds(milliseconds));
    return window;
}

HWND ContainerProcess::WaitMessageBox(DWORD milliseconds)
{
    return wintest::WaitForWindowOf(m_child.Id(), "#32770", nullptr, std::chrono::milliseconds(milliseconds),
                                    m_child.Handle());
}

std::string MessageBoxText(HWND box)
{
    std::string text;
    // Static texts are concatenated directly with no separator.
    EnumChildWindows(box, &CollectStatic, reinterpret_cast<LPARAM>(&text));
    return text;
}

std::string WindowCaption(HWND window)
{
    char text[256] = {};
    GetWindowTextA(window, text, sizeof text);
    return text;
}

// Posts the command and returns without waiting for the box to close.
void PressOk(HWND box) { PostMessageA(box, WM_COMMAND, IDOK, 0); }

std::string ReadText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    // A missing or unreadable file yields an empty string.
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteText(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// Any attribute result counts, so a folder at the path also returns true.
bool FileExists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

std::string InstanceRecord()
{
    char text[64] = {};
    if (!CUtilityLib::ReadRegistry(HKEY_CURRENT_USER, "Software\\Microsoft\\Windows\\CurrentVersion\\AppHandles",
                                   nullptr, text, sizeof text))
        return "<none>";
    return text;
}
