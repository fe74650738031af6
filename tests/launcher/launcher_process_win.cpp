// The launcher as a process of a test.
#include "launcher_process.h"

#include <chrono>
#include <fstream>
#include <iterator>

#include "launcher/launcher_resource.h"
#include "launcher/patch_transfer.h"
#include "tests/support/message_pump_win.h"
#include "tests/support/window_search_win.h"
#include "util/utility_lib.h"

namespace {

using wintest::TestBinFolder;

// Parameters and result of one EnumWindows pass: the child's process id, the wanted title, and the
// first matching window, which stays null when nothing matched.
struct Search {
    DWORD process;
    const char* title;  // null: any dialog but the patcher
    HWND found;
};

// Skips windows of other processes, windows of a class other than the one the patcher uses, and
// hidden windows. With a title set, it needs an exact title match; without one, it takes any
// dialog whose title is not the patcher's. Returning FALSE on a match stops the enumeration, so
// found holds the first match seen.
BOOL CALLBACK FindDialog(HWND window, LPARAM param)
{
    auto* search = reinterpret_cast<Search*>(param);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    // A longer class name or title is cut to fit the buffer and then simply fails to match.
    char name[32] = {};
    GetClassNameA(window, name, sizeof name);
    if (owner != search->process || strcmp(name, "#32770") != 0 || !IsWindowVisible(window)) return TRUE;
    char title[64] = {};
    GetWindowTextA(window, title, sizeof title);
    const bool patcher = strcmp(title, "Kelvara Patcher") == 0;
    if (search->title ? strcmp(title, search->title) == 0 : !patcher) {
        search->found = window;
        return FALSE;
    }
    return TRUE;
}

// The launcher's command line, with the environment its test copy reads set first.
std::string StartLine(const LauncherInstall& install, std::uint16_t loginPort, const std::string& arguments)
{
    // The child inherits the environment set here: the launcher under test reads the port, and the
    // probe path goes to the programs it starts.
    SetEnvironmentVariableA("KELVARA_TEST_LOGIN_PORT", std::to_string(loginPort).c_str());
    SetEnvironmentVariableA("KELVARA_PROBE_OUT", install.ProbeOutput().c_str());
    // The executable path is quoted so a folder with spaces stays one argument; the arguments
    // follow after a single space and are left off when empty.
    std::string command = "\"" + install.Folder() + "\\Kelvara.exe\"";
    if (!arguments.empty()) command += " " + arguments;
    return command;
}

}  // namespace

LauncherInstall::LauncherInstall() : m_folder("launcher")
{
    PutLauncher();
    CreateDirectoryA((Folder() + "\\probe").c_str(), nullptr);
}

void LauncherInstall::PutLauncher() const
{
    // FALSE lets the copy overwrite an existing Kelvara.exe, which is how PutLauncher restores the
    // launcher after an installer replaced it.
    CopyFileA((TestBinFolder() + "\\launcher_under_test.exe").c_str(), (Folder() + "\\Kelvara.exe").c_str(), FALSE);
}

void LauncherInstall::AddContainer() const
{
    // Without this copy nothing writes ProbeOutput, and RunToEnd reports "<not started>".
    CopyFileA((TestBinFolder() + "\\command_line_probe.exe").c_str(), (Folder() + "\\KelvaraContainer.exe").c_str(), FALSE);
}

LauncherProcess::LauncherProcess(const LauncherInstall& install, std::uint16_t loginPort, const std::string& arguments)
    : m_child(StartLine(install, loginPort, arguments), install.Folder())
{
}

HWND LauncherProcess::WaitPatcher(DWORD milliseconds)
{
    // A found window is cached, so later calls return it without waiting. A null result is not
    // cached, so the next call waits again.
    if (!m_patcher)
        m_patcher = wintest::WaitForWindowOf(m_child.Id(), "#32770", "Kelvara Patcher",
                                             std::chrono::milliseconds(milliseconds));
    return m_patcher;
}

std::string LauncherProcess::Status()
{
    // "<no window>" can never equal real status text, so a patcher that never appeared fails the
    // comparison.
    if (!WaitPatcher()) return "<no window>";
    char text[512] = {};
    GetDlgItemTextA(m_patcher, IDC_PATCHER_STATUS, text, sizeof text);
    return text;
}

std::string LauncherProcess::WaitStatus(const std::string& text, DWORD milliseconds)
{
    std::string status;
    bool ended = false;
    // A matching status is checked before the exit, so a launcher that showed the text and then
    // ended still counts as a match. On a timeout the last status read is returned, so a failing
    // expectation shows what was on screen.
    wintest::WaitUntil(
        [&] {
            status = Status();
            ended = status != text && m_child.HasEnded();
            return status == text || ended;
        },
        std::chrono::milliseconds(milliseconds));
    // The " <ended>" suffix tells an exited process apart from a live window that shows some other
    // text.
    return ended ? status + " <ended>" : status;
}

bool LauncherProcess::ButtonEnabled() { return WaitPatcher() && IsWindowEnabled(GetDlgItem(m_patcher, IDOK)); }

HWND LauncherProcess::WaitMessageBox(DWORD milliseconds)
{
    // A null title asks FindDialog for any visible dialog of the child other than the patcher.
    Search search{m_child.Id(), nullptr, nullptr};
    wintest::WaitUntil(
        [&] {
            // Every poll enumerates all top-level windows again. The wait also ends when the child
            // exits, and null is returned in that case.
            EnumWindows(&FindDialog, reinterpret_cast<LPARAM>(&search));
            return search.found || m_child.HasEnded();
        },
        std::chrono::milliseconds(milliseconds));
    return search.found;
}

std::string RunToEnd(const LauncherInstall& install, std::uint16_t loginPort)
{
    LauncherProcess launcher(install, loginPort);
    // A launcher still running after WaitExit's 60 seconds is reported without reading the probe
    // file.
    if (launcher.WaitExit() == STILL_ACTIVE) return "<still running>";
    std::string arguments;
    // Only a started probe program writes this file, so after a normal exit its absence within 15
    // seconds means nothing was started.
    return WaitForFile(install.ProbeOutput(), arguments) ? arguments : "<not started>";
}

std::string InstalledVersion()
{
    char text[300] = {};
    if (!CUtilityLib::ReadRegistry(HKEY_CURRENT_USER, launcher::kVersionKey, launcher::kVersionValue, text, sizeof text))
        return "<none>";
    return text;
}

void SetInstalledVersion(const char* version)
{
    if (version)
        CUtilityLib::WriteRegistry(HKEY_CURRENT_USER, launcher::kVersionKey, launcher::kVersionValue, version);
    else
        CUtilityLib::DeleteRegistryValue(HKEY_CURRENT_USER, launcher::kVersionKey, launcher::kVersionValue);
}

bool WaitForFile(const std::string& path, std::string& text, DWORD milliseconds)
{
    // Opened without sharing only once its writer has closed it.
    if (!wintest::WaitUntil(
            [&] {
                // UniqueFile closes the test handle right away, so the file is free again before
                // ifstream reads it.
                return static_cast<bool>(
                    fw::UniqueFile(CreateFileA(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr)));
            },
            std::chrono::milliseconds(milliseconds)))
        return false;
    std::ifstream in(path, std::ios::binary);
    text.assign(std::istreambuf_iterator<char>(in), {});
    return true;
}

std::string FileText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened, for any reason, reads as "<missing>".
    if (!in) return "<missing>";
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteFileText(const std::string& path, const std::string& bytes)
{
    // Creates or truncates the file; a failure to open it is not reported.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

std::string BinaryBytes(std::size_t size, int seed)
{
    std::string bytes(size, '\0');
    // The output is fully determined by size and seed, so a test can rebuild the expected bytes.
    // Each byte takes bits 16 to 23 of a state that is advanced once per byte; unsigned overflow
    // wraps.
    unsigned state = 2166136261u ^ static_cast<unsigned>(seed);
    for (char& c : bytes) {
        state = state * 1103515245u + 12345u;
        c = static_cast<char>(state >> 16);
    }
    return bytes;
}

std::uint64_t FileSize(const std::string& path)
{
    WIN32_FILE_ATTRIBUTE_DATA data{};
    // The size comes from the file's attributes, without opening the file; any failure gives 0.
    if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data)) return 0;
    // Joins the two 32-bit halves: high 1 and low 5 give 4294967301.
    return (static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}
