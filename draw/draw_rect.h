// Conversions between the script's portable rectangles and colours and their Win32 forms, and
// the small rectangle steps every object uses. Internal to the library.
#pragma once

#include <windows.h>

#include "draw/script_text.h"

namespace draw {

inline RECT ToRect(const Rect& r) { return RECT{r.left, r.top, r.right, r.bottom}; }
inline COLORREF ToColorref(Colour c) { return static_cast<COLORREF>(c); }

inline RECT Shifted(RECT r, int x, int y)
{
    OffsetRect(&r, x, y);
    return r;
}

inline bool Contains(const RECT& r, POINT p) { return PtInRect(&r, p) != FALSE; }

inline int Width(const RECT& r) { return r.right - r.left; }
inline int Height(const RECT& r) { return r.bottom - r.top; }

}  // namespace draw
