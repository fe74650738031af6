// The one window search of the Windows tests: top-level windows by process, class and caption.
#include "tests/support/window_search_win.h"

#include "tests/support/message_pump_win.h"

#include <cstring>

namespace wintest {

namespace {

// The criteria EnumWindows hands to Match through its LPARAM. found stays null until Match accepts
// a window, so it doubles as the answer.
struct Search {
    DWORD process;
    const char* className;
    const char* caption;
    HWND found;
};

// Returning TRUE tells EnumWindows to go on and FALSE stops it, so the first matching window in
// enumeration order wins. The owner and visibility checks come before the class and caption reads.
BOOL CALLBACK Match(HWND window, LPARAM param)
{
    auto* search = reinterpret_cast<Search*>(param);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner != search->process || !IsWindowVisible(window)) return TRUE;
    // GetClassNameA cuts names to 63 characters plus the NUL, so a className longer than that
    // never compares equal.
    char name[64] = {};
    GetClassNameA(window, name, sizeof name);
    if (strcmp(name, search->className) != 0) return TRUE;
    if (search->caption) {
        // Captions are read up to 255 characters; a longer expected caption never matches.
        char text[256] = {};
        GetWindowTextA(window, text, sizeof text);
        if (strcmp(text, search->caption) != 0) return TRUE;
    }
    search->found = window;
    return FALSE;
}

}  // namespace

HWND FindWindowOf(DWORD process, const char* className, const char* caption)
{
    Search search{process, className, caption, nullptr};
    // EnumWindows reports failure when Match stops it early; its return is ignored because
    // search.found carries the result.
    EnumWindows(&Match, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

HWND FindOwnWindow(const char* className, const char* caption)
{
    return FindWindowOf(GetCurrentProcessId(), className, caption);
}

HWND WaitForWindowOf(DWORD process, const char* className, const char* caption, std::chrono::milliseconds limit,
                     HANDLE stopWhen)
{
    // The window appears without telling anyone outside its thread: look again until it is there.
    HWND found = nullptr;
    WaitUntil(
        [&] {
            found = FindWindowOf(process, className, caption);
            // The zero time-out only tests the handle and never blocks. found is checked first, so
            // a window found in the same round as the signal is still returned.
            return found || (stopWhen && WaitForSingleObject(stopWhen, 0) == WAIT_OBJECT_0);
        },
        limit);
    return found;
}

HWND WaitForOwnWindow(const char* className, const char* caption, std::chrono::milliseconds limit)
{
    return WaitForWindowOf(GetCurrentProcessId(), className, caption, limit);
}

}  // namespace wintest
