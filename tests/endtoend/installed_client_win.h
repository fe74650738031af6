// The client as its installer lays it out, for the end-to-end tests: this build's setup.exe, run
// silently or clicked through as a user would, the installed programs found on screen by the
// folder they run from, and the screenshots each test keeps as its artefacts.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

// setup.exe of this build (Wine path), its Linux path for publishing, and the version it installs.
std::string SetupExe();
std::string SetupExeLinux();
std::string SetupVersion();

// Runs setup.exe silently into folder: its exit code (STILL_ACTIVE when it did not end in time).
DWORD InstallSilently(const std::string& folder);

// Runs the installation's uninstaller silently and waits until the programs are gone.
bool UninstallSilently(const std::string& folder);

// A control's text, also of another process (GetWindowText reads only its caption there).
std::string WindowText(HWND window);

// The process started from that file (Wine path, any case), or 0.
DWORD ProcessOfFile(const std::string& file);

// The installer's wizard started from that file, clicked through as a user would: the folder its
// folder page proposed, then "설치", then the button that closes it once done; screenshots
// "<prefix>-folder" and "<prefix>-done". The proposed folder, or "<no wizard>" / "<not done>".
std::string ClickThroughSetup(const std::string& setupFile, const std::string& prefix);

// The main dialog of the container running from folder (through the running-instance record),
// once it is shown and belongs to a process other than notProcess; null on time-out.
HWND WaitInstalledContainer(const std::string& folder, DWORD notProcess = 0, DWORD milliseconds = 30000);
DWORD ProcessOfWindow(HWND window);
// Posts WM_CLOSE to the window and waits for its process to end, answering "No" (or OK) to each
// message box it shows meanwhile, whose texts go to questions.
bool CloseAndWait(HWND window, std::vector<std::string>* questions = nullptr, DWORD milliseconds = 30000);

// The whole screen saved as <build>/test-output/endtoend/<suite>.<test>/<name>.png.
void KeepScreenshot(const std::string& name);
