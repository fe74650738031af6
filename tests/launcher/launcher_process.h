// The launcher run as a real process from a private installation folder, and what it shows:
// its patcher window with the status line and button, and its message boxes.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

#include "tests/support/child_process_win.h"
#include "tests/support/native_command.h"

// A folder holding the launcher under test as Kelvara.exe and, when asked, a container that
// records the command line it was started with.
class LauncherInstall {
public:
    LauncherInstall();
    // Puts the launcher under test in place as Kelvara.exe (again, after an installer replaced it).
    void PutLauncher() const;
    void AddContainer() const;
    std::string Folder() const { return m_folder.Wine(); }
    std::string Download() const { return Folder() + "\\Download"; }
    // The file the container (or a downloaded setup program) writes its argument text to.
    // In a folder of its own, which the removal of a damaged installation leaves alone.
    std::string ProbeOutput() const { return Folder() + "\\probe\\arguments.txt"; }

private:
    native::TempFolder m_folder;
};

class LauncherProcess {
public:
    static constexpr const char* kStartLine = "ksmp:////CMDLINE?CMD_R:1=2";

    LauncherProcess(const LauncherInstall& install, std::uint16_t loginPort, const std::string& arguments = kStartLine);

    // The exit code, or STILL_ACTIVE when it did not end in time.
    // The limits allow for a machine busy with other builds.
    DWORD WaitExit(DWORD milliseconds = 60000) { return m_child.WaitExit(milliseconds); }
    HWND WaitPatcher(DWORD milliseconds = 30000);
    // Waits until the status line reads text; the last status read either way.
    std::string WaitStatus(const std::string& text, DWORD milliseconds = 60000);
    std::string Status();
    bool ButtonEnabled();
    // A message box of this process (not the patcher window), or null.
    HWND WaitMessageBox(DWORD milliseconds = 15000);

private:
    wintest::ChildProcess m_child;  // ended with the test if it still runs
    HWND m_patcher = nullptr;
};

// Runs the launcher until it ends by itself: the argument text the container (or a downloaded
// setup program) was started with, "<not started>", or "<still running>".
std::string RunToEnd(const LauncherInstall& install, std::uint16_t loginPort);

// The installed version under the current user ("<none>" when there is no value); writing
// nullptr removes it.
std::string InstalledVersion();
void SetInstalledVersion(const char* version);

// Bytes of a file, or "<missing>".
std::string FileText(const std::string& path);
void WriteFileText(const std::string& path, const std::string& bytes);
// The size of a file, even one that another process holds open without sharing; 0 when missing.
std::uint64_t FileSize(const std::string& path);
// Bytes no text transfer would carry unchanged.
std::string BinaryBytes(std::size_t size, int seed);

// Waits for a file to exist; its text.
bool WaitForFile(const std::string& path, std::string& text, DWORD milliseconds = 15000);
