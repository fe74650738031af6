// The focus of a test's own window, read while that window is in the foreground.
#include "tests/support/focus_win.h"

namespace wintest {

HWND FocusWhileForeground(HWND top)
{
    // A read counts only when top was the foreground window on both sides of it; another program
    // may take the foreground again in between, so a few tries, never endless.
    HWND focus = GetFocus();
    for (int tries = 0; tries < 20; ++tries) {
        if (GetForegroundWindow() != top) SetForegroundWindow(top);
        if (GetForegroundWindow() != top) continue;
        focus = GetFocus();
        if (GetForegroundWindow() == top) break;
    }
    return focus;
}

}  // namespace wintest
