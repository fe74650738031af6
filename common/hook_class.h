// CHookClass: the container's message hook. While started it watches the container's thread
// for the system's end-of-session and closes the main window in time for its shutdown order.
#pragma once

#include <windows.h>

#include "common/kelvara_common_api.h"

class KELVARA_COMMON_API CHookClass {
public:
    // Hooks the calling thread for window; a second start only changes the window.
    static bool StartHook(HWND window);
    static void StopHook();
    static bool IsHooked();
    static HWND HookedWindow();
};
