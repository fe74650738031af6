// Running KelvaraContainer.exe as a real process from a private copy of the installation, and
// watching what it shows: its main window (through the running-instance record) and its
// message boxes.
#pragma once

#include <windows.h>

#include <string>

#include "tests/support/child_process_win.h"

using wintest::TestBinFolder;

// A copy of the programs, libraries and installation stores in a temporary folder whose name
// has a space, as under "Program Files", with a private folder for the user's stores.
class Installation {
public:
    Installation();
    ~Installation();
    Installation(const Installation&) = delete;
    Installation& operator=(const Installation&) = delete;

    const std::string& Folder() const { return m_folder; }
    const std::string& UserFolder() const { return m_user; }
    std::string Exe() const { return m_folder + "\\KelvaraContainer.exe"; }

private:
    std::string m_folder;
    std::string m_user;
};

class ContainerProcess {
public:
    ContainerProcess(const Installation& installation, const std::string& arguments = "");

    DWORD Id() const { return m_child.Id(); }
    HANDLE Handle() const { return m_child.Handle(); }
    // The exit code, or STILL_ACTIVE when it did not end in time.
    DWORD WaitExit(DWORD milliseconds = 15000) { return m_child.WaitExit(milliseconds); }
    // The main dialog named by the running-instance record, once it belongs to this process.
    HWND WaitMainWindow(DWORD milliseconds = 15000);
    // A message box of this process: its caption and text, or null.
    HWND WaitMessageBox(DWORD milliseconds = 15000);

private:
    wintest::ChildProcess m_child;  // ended with the test if it still runs
};

std::string MessageBoxText(HWND box);
std::string WindowCaption(HWND window);
void PressOk(HWND box);

std::string ReadText(const std::string& path);
void WriteText(const std::string& path, const std::string& text);
bool FileExists(const std::string& path);
// The running-instance record's text, or "<none>".
std::string InstanceRecord();
