// Helpers of the controls' window tests: message pumping and pixel reading.
#pragma once

#include <windows.h>

#include <chrono>
#include <thread>

// Runs the thread's messages for the given time.
inline void PumpFor(std::chrono::milliseconds span)
{
    const auto end = std::chrono::steady_clock::now() + span;
    MSG msg;
    while (std::chrono::steady_clock::now() < end) {
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

// Runs messages until the condition holds or the time is up; the condition's last value.
template <class Condition>
bool PumpUntil(Condition condition, std::chrono::milliseconds limit = std::chrono::milliseconds(3000))
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= end) return false;
        PumpFor(std::chrono::milliseconds(10));
    }
    return true;
}

struct Rgb {
    int r, g, b;
    bool operator==(const Rgb&) const = default;
};
inline Rgb ToRgb(COLORREF c) { return {GetRValue(c), GetGValue(c), GetBValue(c)}; }

#include <ostream>
inline std::ostream& operator<<(std::ostream& out, const Rgb& c)
{
    return out << '(' << c.r << ", " << c.g << ", " << c.b << ')';
}
