// CFenDrawBox: parsing, painting and the press notification.
#include "draw/fen_draw_box.h"

#include "draw/draw_rect.h"
#include "framework/dc.h"
#include "framework/handle.h"

namespace {

// A one-pixel frame: top and left in one colour, bottom and right in the other.
void FillSolid(HDC dc, int x, int y, int width, int height, COLORREF colour)
{
    // Zero or negative sizes draw nothing, so a frame on a rectangle one pixel wide or high skips
    // the strips that would come out empty.
    if (width <= 0 || height <= 0) return;
    // The brush is destroyed when this scope ends, after FillRect has used it.
    fw::UniqueBrush brush(CreateSolidBrush(colour));
    const RECT r{x, y, x + width, y + height};
    FillRect(dc, &r, brush.get());
}

void Frame3d(HDC dc, const RECT& r, COLORREF topLeft, COLORREF bottomRight)
{
    // The top strip stops one pixel short of the right edge, and the left strip one short of the
    // bottom, so the bottom-right colour owns those corners: a 10 x 5 rectangle gets a 9 x 1 top
    // strip and a 1 x 5 right strip.
    const int w = draw::Width(r), h = draw::Height(r);
    FillSolid(dc, r.left, r.top, w - 1, 1, topLeft);
    FillSolid(dc, r.left, r.top, 1, h - 1, topLeft);
    FillSolid(dc, r.right - 1, r.top, 1, h, bottomRight);
    FillSolid(dc, r.left, r.bottom - 1, w, 1, bottomRight);
}

}  // namespace

int CFenDrawBox::GetValue(const char*) { return 0; }

void CFenDrawBox::SetValue(const char*, int) {}

// The hit test uses the stored rectangle without the draw offset that GetPosition adds.
bool CFenDrawBox::PtInRange(POINT point) { return draw::Contains(draw::ToRect(m_settings.pos), point); }

void CFenDrawBox::MakeReady(HWND owner)
{
    m_owner = owner;
    // Only the dotted and null line values change the pen; any other value, including an unknown
    // one, draws solid.
    switch (m_settings.line) {
    case draw::BoxSettings::kDot: m_penStyle = PS_DOT; break;
    case draw::BoxSettings::kNull: m_penStyle = PS_NULL; break;
    default: m_penStyle = PS_SOLID; break;
    }
}

// The offset is the one passed to the latest Draw; it is zero until the first Draw.
RECT CFenDrawBox::GetPosition() { return draw::Shifted(draw::ToRect(m_settings.pos), m_offset.x, m_offset.y); }

void CFenDrawBox::Draw(HDC dc, int x, int y)
{
    m_offset = POINT{x, y};
    const RECT r = GetPosition();
    const COLORREF color1 = draw::ToColorref(m_settings.color1);
    const COLORREF color2 = draw::ToColorref(m_settings.color2);
    // The 3-D shape ignores pen, fill and radius. It draws an outer frame with color1 on top and
    // left, then an inner frame with the colours swapped, giving a two-pixel bevel.
    if (m_settings.shape == draw::BoxSettings::k3dRect) {
        Frame3d(dc, r, color1, color2);
        const RECT inner{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
        Frame3d(dc, inner, color2, color1);
        return;
    }
    fw::UniquePen pen(CreatePen(m_penStyle, m_settings.lineWidth, color1));
    fw::UniqueBrush brush(CreateSolidBrush(color2));
    // These guards are declared after the pen and brush, so they unwind first and put back the
    // DC's old objects before the new ones are destroyed.
    fw::SelectedObject usePen(dc, pen.get());
    // An unfilled box selects the stock hollow brush, so only the outline is painted and color2
    // goes unused.
    fw::SelectedObject useBrush(dc, m_settings.fill == draw::BoxSettings::kFilled ? static_cast<HGDIOBJ>(brush.get())
                                                                                   : GetStockObject(NULL_BRUSH));
    if (m_settings.shape == draw::BoxSettings::kRound)
        RoundRect(dc, r.left, r.top, r.right, r.bottom, m_settings.radius, m_settings.radius);
    else
        Rectangle(dc, r.left, r.top, r.right, r.bottom);
}

bool CFenDrawBox::MousePushed(POINT)
{
    // It reports the press to the owner but returns false, so it never claims the press.
    NotifyOwner(m_owner, m_settings.id);
    return false;
}

bool CFenDrawBox::MouseMoved(POINT) { return false; }

bool CFenDrawBox::MouseReleased(POINT) { return false; }

int CFenDrawBox::ParsingScriptLine(char* line, int)
{
    // A null line is parsed as an empty one. The result is 1 when ParseLine succeeds and 0
    // otherwise.
    return draw::ParseLine(line ? line : "", m_settings, ReportUnknownAttribute) ? 1 : 0;
}

bool CFenDrawBox::SetInfo(int id, int shape, int fill, int lineStyle, int lineWidth, int radius, COLORREF color1, COLORREF color2)
{
    // Values are stored without range checks. A new line style needs another MakeReady before Draw
    // uses it.
    m_settings.id = id;
    m_settings.shape = shape;
    m_settings.fill = fill;
    m_settings.line = lineStyle;
    m_settings.lineWidth = lineWidth;
    m_settings.radius = radius;
    m_settings.color1 = color1;
    m_settings.color2 = color2;
    return true;
}

bool CFenDrawBox::SetPos(RECT rect)
{
    m_settings.pos = draw::Rect{rect.left, rect.top, rect.right, rect.bottom};
    return true;
}
