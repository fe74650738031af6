// Reading this thread's keyboard focus in a Windows test. Two test programs share one desktop: a
// window the other one shows takes the foreground, and Wine then empties this thread's focus until
// one of its windows is active again (a dialog gets back the control that had the focus, as on
// Windows when the user comes back to it). The focus is read while the window is the foreground one.
#pragma once

#include <windows.h>

namespace wintest {

// The calling thread's focus window, read while top (a top-level window of this thread) is the
// foreground window; top is brought to the foreground first when another window holds it.
HWND FocusWhileForeground(HWND top);

}  // namespace wintest
