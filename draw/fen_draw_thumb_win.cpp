// CFenDrawThumb: placement from the value, value from the point, and dragging.
#include "draw/fen_draw_thumb.h"

#include <algorithm>
#include <climits>
#include <cstdint>

#include "draw/draw_rect.h"

namespace {

// Saturates at int's limits instead of overflowing; used for results of double arithmetic.
int ClampToInt(double value)
{
    if (value >= INT_MAX) return INT_MAX;
    if (value <= INT_MIN) return INT_MIN;
    return static_cast<int>(value);  // truncated toward zero
}

// Saturates 64-bit sums such as lower + upper - value, which can pass int's range near its limits.
int ClampToInt(std::int64_t value)
{
    return static_cast<int>(std::clamp<std::int64_t>(value, INT_MIN, INT_MAX));
}

}  // namespace

CFenDrawThumb::CFenDrawThumb()
{
    // Thumbs built in code get the range 0..100; a script line resets it to 0..1 in
    // ParsingScriptLine.
    m_thumb.max = 100;
    m_settings.keepSize = true;
}

CFenDrawThumb::~CFenDrawThumb()
{
    // Gone while dragged: the owner must not keep the mouse for it.
    if (!m_idle && m_owner && GetCapture() == m_owner) ReleaseCapture();
}

int CFenDrawThumb::GetValue(const char* name)
{
    if (!name) return 0;
    if (draw::EqualNoCase(name, "MIN")) return m_thumb.Lower();
    if (draw::EqualNoCase(name, "MAX")) return m_thumb.Upper();
    if (draw::EqualNoCase(name, "POSITION")) return GetValue();
    return 0;
}

void CFenDrawThumb::SetValue(const char* name, int value)
{
    // Any name other than POSITION is ignored.
    if (name && draw::EqualNoCase(name, "POSITION")) SetValue(value);
}

bool CFenDrawThumb::PtInRange(POINT point) { return draw::Contains(draw::ToRect(m_thumb.pos), point); }

RECT CFenDrawThumb::GetPosition() { return draw::Shifted(draw::ToRect(m_thumb.pos), m_offset.x, m_offset.y); }

void CFenDrawThumb::UsePicture(const std::string& name)
{
    // Copies the thumb's source fields into the inherited image settings before loading, so the
    // normal and pushed pictures can be swapped by name.
    m_settings.source = m_thumb.source;
    m_settings.resourceType = m_thumb.resourceType;
    m_settings.name = name;
    LoadPicture();
}

void CFenDrawThumb::MakeReady(HWND owner)
{
    m_owner = owner;
    m_idle = true;
    UsePicture(m_thumb.normName);
    // The picture size is measured once here; SetValue and GetValueFromPoint use it to work out
    // the travel.
    m_pictureSize = m_picture.GetSize(nullptr);
    // Must come after the picture size is known, because placing the thumb depends on it.
    SetValue(m_thumb.Lower());
}

bool CFenDrawThumb::SetValue(int value)
{
    const int lower = m_thumb.Lower(), upper = m_thumb.Upper();
    // A reversed range mirrors the public value: with lower 0 and upper 10, a public value of 3 is
    // stored as 7.
    m_value = m_thumb.Reversed() ? ClampToInt(std::int64_t(lower) + upper - value) : value;

    const RECT track = GetPosition();
    const RECT old = m_thumbRect;
    // Travel is how far the thumb's leading edge can move: a 200-wide track with a 20-wide picture
    // gives 180.
    const int travel = Horizontal() ? draw::Width(track) - m_pictureSize.cx : draw::Height(track) - m_pictureSize.cy;
    int offset = 0;
    // For lower 0, upper 100, value 50 and travel 180, the offset is 90; when the bounds are equal
    // the offset stays 0 and nothing is divided by zero.
    if (upper != lower) offset = ClampToInt((double(m_value) - lower) * travel / (double(upper) - lower));
    // Values above the upper bound stop at the end of the track.
    const int along = std::min(travel, offset);
    if (Horizontal()) {
        m_thumbRect.left = ClampToInt(std::int64_t(track.left) + along);
        m_thumbRect.top = track.top;
    } else {
        m_thumbRect.left = track.left;
        m_thumbRect.top = ClampToInt(std::int64_t(track.top) + along);
    }
    m_thumbRect.right = m_thumbRect.left + m_pictureSize.cx;
    m_thumbRect.bottom = m_thumbRect.top + m_pictureSize.cy;
    if (m_owner) {
        RECT both{};
        // Repaints the union of the old and new rects, so the old picture is erased and the new
        // one drawn in a single invalidation.
        UnionRect(&both, &old, &m_thumbRect);
        InvalidateRect(m_owner, &both, TRUE);
    }
    return true;
}

int CFenDrawThumb::GetValue() const noexcept
{
    const int lower = m_thumb.Lower(), upper = m_thumb.Upper();
    return m_thumb.Reversed() ? ClampToInt(std::int64_t(lower) + upper - m_value) : m_value;
}

int CFenDrawThumb::GetValueFromPoint(POINT point, int grab)
{
    const int lower = m_thumb.Lower(), upper = m_thumb.Upper();
    const RECT track = GetPosition();
    const bool horizontal = Horizontal();
    const int start = horizontal ? track.left : track.top;
    const int travel = horizontal ? draw::Width(track) - m_pictureSize.cx : draw::Height(track) - m_pictureSize.cy;
    // When travel is 0 or less (the track is no longer than the picture), the value stays at
    // lower.
    int value = lower;
    if (travel > 0) {
        // Subtracting grab turns the mouse position into where the thumb's leading edge would be.
        const std::int64_t at = std::int64_t(horizontal ? point.x : point.y) - grab;
        const std::int64_t position = std::clamp<std::int64_t>(at, start, std::int64_t(start) + travel) - start;
        // With start 10, travel 180, lower 0, upper 100, point 110 and grab 10, the edge is at
        // 100, the position is 90, and the value is 50 (truncated toward zero).
        value = ClampToInt(lower + (double(upper) - lower) * double(position) / travel);
    }
    // Mirrored as in SetValue, so the result is a public value.
    return m_thumb.Reversed() ? ClampToInt(std::int64_t(lower) + upper - value) : value;
}

bool CFenDrawThumb::MousePushed(POINT point)
{
    // A press outside the shifted track is declined, so the scriptor offers it to the next object.
    if (!draw::Contains(GetPosition(), point)) return false;
    const bool horizontal = Horizontal();
    const int along = horizontal ? point.x : point.y;
    const int first = horizontal ? m_thumbRect.left : m_thumbRect.top;
    const int last = horizontal ? m_thumbRect.right : m_thumbRect.bottom;
    const int half = (horizontal ? m_pictureSize.cx : m_pictureSize.cy) / 2;
    // A press inside the thumb (edges excluded) keeps the grab where it landed, so the thumb does
    // not jump.
    if (first < along && along < last) {
        m_grab = along - first;
    } else {
        // Anywhere else on the track, the thumb first jumps to centre on the point and is then
        // dragged by its centre.
        SetValue(GetValueFromPoint(point, half));
        m_grab = half;
    }
    // The pushed picture is loaded only once per drag.
    if (m_idle) {
        UsePicture(m_thumb.pushName);
        m_idle = false;
    }
    // Runs one drag step now that m_idle is false.
    MouseMoved(point);
    // Capture keeps mouse messages coming to the owner while the pointer is outside it during the
    // drag.
    if (m_owner) SetCapture(m_owner);
    return true;
}

bool CFenDrawThumb::MouseMoved(POINT point)
{
    // Moves while not dragging are declined, so the scriptor offers them onward.
    if (m_idle) return false;
    SetValue(GetValueFromPoint(point, m_grab));
    return true;
}

bool CFenDrawThumb::MouseReleased(POINT point)
{
    if (m_idle) return false;
    // Takes the final position from the release point before the normal picture returns.
    MouseMoved(point);
    UsePicture(m_thumb.normName);
    m_idle = true;
    if (m_owner && GetCapture() == m_owner) ReleaseCapture();
    return true;
}

void CFenDrawThumb::Draw(HDC dc, int x, int y)
{
    // Records the offset that GetPosition adds to the track; SetValue places the thumb using the
    // last offset recorded.
    m_offset = POINT{x, y};
    if (m_picture.IsEmpty()) return;
    const SIZE natural = m_picture.GetSize(dc);
    // Drawn at the picture's size for this DC, while the thumb rect uses the size measured in
    // MakeReady.
    DrawKeyed(dc, RECT{m_thumbRect.left, m_thumbRect.top, m_thumbRect.left + natural.cx, m_thumbRect.top + natural.cy});
}

int CFenDrawThumb::ParsingScriptLine(char* line, int)
{
    // A script line starts from the range 0..1, whatever the object had.
    m_thumb.min = 0;
    m_thumb.max = 1;
    if (!draw::ParseLine(line ? line : "", m_thumb, ReportUnknownAttribute)) return 0;
    // GetModuleHandleA only finds modules already loaded in the process; it does not load one.
    if (!m_thumb.module.empty()) m_module = GetModuleHandleA(m_thumb.module.c_str());
    // Only the stored value is reset here; the thumb is placed again in MakeReady.
    m_value = 0;
    m_idle = true;
    m_settings.name = m_thumb.normName;
    return 1;
}

bool CFenDrawThumb::SetInfo(int id, int source, int direction, int min, int max, const char* normName,
                            const char* pushName, const char* resourceType)
{
    m_thumb.id = id;
    m_thumb.source = source;
    m_thumb.direction = direction;
    m_thumb.min = min;
    m_thumb.max = max;
    m_thumb.normName = normName ? normName : "";
    m_thumb.pushName = pushName ? pushName : "";
    m_thumb.resourceType = resourceType ? resourceType : "";
    // Resets the same state as a script line does; placement waits for MakeReady.
    m_value = 0;
    m_idle = true;
    m_settings.name = m_thumb.normName;
    return true;
}

bool CFenDrawThumb::SetPos(RECT rect)
{
    // Only stores the track; the thumb rect stays as it was until the next SetValue.
    m_thumb.pos = draw::Rect{rect.left, rect.top, rect.right, rect.bottom};
    return true;
}

bool CFenDrawThumb::SetResourceHandle(HINSTANCE module)
{
    // Replaces any module taken from a script line's RSCMODULE.
    m_module = module;
    return true;
}
