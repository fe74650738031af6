// Helpers of the controls' window tests: pixel colours as comparable, printable values.
#pragma once

#include <windows.h>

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
