// Finding the top-level windows one process shows (its dialogs, message boxes and popup menus)
// for a Windows test: never another process's, since two test programs run at once on one
// desktop and must not drive each other's windows.
#pragma once

#include <windows.h>

#include <chrono>

namespace wintest {

// The first visible top-level window of the process with this class name and, when a caption is
// given, exactly this caption; null when there is none.
HWND FindWindowOf(DWORD process, const char* className, const char* caption = nullptr);

// As FindWindowOf for the calling process.
HWND FindOwnWindow(const char* className, const char* caption = nullptr);

// Waits until FindWindowOf finds the window, at most for the limit; null on time-out, or as soon
// as stopWhen (a process or event handle, optional) is signalled without the window.
HWND WaitForWindowOf(DWORD process, const char* className, const char* caption, std::chrono::milliseconds limit,
                     HANDLE stopWhen = nullptr);

// As WaitForWindowOf for the calling process, called from a helper thread while the test's
// thread runs the modal loop that shows the window.
HWND WaitForOwnWindow(const char* className, const char* caption = nullptr,
                      std::chrono::milliseconds limit = std::chrono::seconds(5));

}  // namespace wintest
