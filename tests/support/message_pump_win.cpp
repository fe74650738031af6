// The one message pump and the one wait of the Windows tests.
#include "tests/support/message_pump_win.h"

#include <windows.h>

#include <algorithm>

namespace wintest {

void PumpPending()
{
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds limit)
{
    using Clock = std::chrono::steady_clock;
    const auto end = Clock::now() + limit;
    for (;;) {
        PumpPending();
        if (done()) return true;
        const auto now = Clock::now();
        if (now >= end) return false;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - now).count();
        // Wakes for any new message, including one queued before this call that PumpPending
        // has not seen (MWMO_INPUTAVAILABLE), else after at most 10 ms to ask done() again.
        MsgWaitForMultipleObjectsEx(0, nullptr, static_cast<DWORD>(std::clamp<long long>(left, 1, 10)), QS_ALLINPUT,
                                    MWMO_INPUTAVAILABLE);
    }
}

void PumpFor(std::chrono::milliseconds span)
{
    PumpUntil([] { return false; }, span);
}

bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit)
{
    using Clock = std::chrono::steady_clock;
    const auto end = Clock::now() + limit;
    for (;;) {
        if (done()) return true;
        const auto now = Clock::now();
        if (now >= end) return false;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - now).count();
        Sleep(static_cast<DWORD>(std::clamp<long long>(left, 1, 10)));
    }
}

}  // namespace wintest
