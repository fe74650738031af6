// CFenDrawImage: parsing, picture loading and the three ways of painting.
#include "draw/fen_draw_image.h"

#include <algorithm>

#include "draw/draw_rect.h"
#include "draw/memory_canvas.h"

int CFenDrawImage::GetValue(const char* name)
{
    if (!name) return 0;
    // A read can trigger the delayed load.
    if (draw::EqualNoCase(name, "WIDTH")) return GetImageSize().cx;
    if (draw::EqualNoCase(name, "HEIGHT")) return GetImageSize().cy;
    return 0;
}

void CFenDrawImage::SetValue(const char*, int) {}

// The hit test ignores the draw offset.
bool CFenDrawImage::PtInRange(POINT point) { return draw::Contains(draw::ToRect(m_settings.pos), point); }

void CFenDrawImage::MakeReady(HWND owner)
{
    m_owner = owner;
    // Drops the current picture; the next Draw or size query loads it again from the current
    // settings.
    m_picture.Release();
    m_pictureDue = true;
}

void CFenDrawImage::EnsurePicture() noexcept
{
    if (m_pictureDue) LoadPicture();
}

void CFenDrawImage::LoadPicture() noexcept
{
    // The flag is cleared first, so a failed load is not retried on every paint.
    m_pictureDue = false;
    // Any source value other than the resource one is read as a file name.
    if (m_settings.source == draw::kSourceResource)
        m_picture.LoadResource(m_module, m_settings.name.c_str(), m_settings.resourceType.c_str());
    else
        m_picture.LoadFile(m_settings.name.c_str());
}

RECT CFenDrawImage::GetPosition() { return draw::Shifted(draw::ToRect(m_settings.pos), m_offset.x, m_offset.y); }

void CFenDrawImage::Draw(HDC dc, int x, int y) { DrawTransparency(dc, m_settings.trans, x, y); }

bool CFenDrawImage::DrawTransparency(HDC dc, int, int x, int y)
{
    m_offset = POINT{x, y};
    EnsurePicture();
    // Returns false when there is no picture or the load failed.
    if (m_picture.IsEmpty()) return false;
    const RECT target = GetPosition();
    // keepSize takes precedence over split; the target shrinks to the natural size at its top-left
    // corner.
    if (m_settings.keepSize) {
        const SIZE natural = m_picture.GetSize(dc);
        DrawKeyed(dc, RECT{target.left, target.top, target.left + natural.cx, target.top + natural.cy});
    } else if (m_settings.split) {
        DrawSplit(dc, target);
    } else {
        DrawKeyed(dc, target);
    }
    return true;
}

void CFenDrawImage::DrawKeyed(HDC dc, const RECT& target) const
{
    draw::MemoryCanvas canvas(dc, draw::Width(target), draw::Height(target));
    // Render scales the picture into a canvas the size of the target, so TransparentBlt copies it
    // 1:1 and leaves out every key-coloured pixel.
    if (!canvas || !m_picture.Render(canvas.dc(), 0, 0, canvas.width(), canvas.height())) return;
    TransparentBlt(dc, target.left, target.top, canvas.width(), canvas.height(), canvas.dc(), 0, 0, canvas.width(),
                   canvas.height(), kKeyColour);
}

// The four corners at their natural size, the column and the row through the split point
// stretched over what lies between. A split point outside the picture is taken at its edge;
// where the target is smaller than the picture the corners overlap and nothing is stretched.
void CFenDrawImage::DrawSplit(HDC dc, const RECT& target) const
{
    const SIZE natural = m_picture.GetSize(dc);
    const int W = natural.cx, H = natural.cy, w = draw::Width(target), h = draw::Height(target);
    if (W <= 0 || H <= 0 || w <= 0 || h <= 0) return;
    // For a 30 x 20 picture, split (10,5) and a 100 x 40 target: the left corners are 11 wide, the
    // right ones start at 80 = 100-20, the top ones are 6 high and the bottom ones start at 25 =
    // 40-15.
    const int sx = std::clamp<int>(m_settings.splitPoint.x, 0, W - 1);
    const int sy = std::clamp<int>(m_settings.splitPoint.y, 0, H - 1);
    draw::MemoryCanvas picture(dc, W, H);
    draw::MemoryCanvas result(dc, w, h);
    if (!picture || !result || !m_picture.Render(picture.dc(), 0, 0, W, H)) return;
    // right and bottom are where the right-hand and lower parts start in the result.
    const int right = w - (W - sx), bottom = h - (H - sy);
    // The left and top parts include the split column and row themselves; the stretches copy that
    // pixel line.
    BitBlt(result.dc(), 0, 0, sx + 1, sy + 1, picture.dc(), 0, 0, SRCCOPY);
    BitBlt(result.dc(), right, 0, W - sx, sy + 1, picture.dc(), sx, 0, SRCCOPY);
    BitBlt(result.dc(), 0, bottom, sx + 1, H - sy, picture.dc(), 0, sy, SRCCOPY);
    BitBlt(result.dc(), right, bottom, W - sx, H - sy, picture.dc(), sx, sy, SRCCOPY);
    // Stretch from a copy of the line: source and target must not share a bitmap.
    if (w > W) {
        draw::MemoryCanvas column(dc, 1, h);
        if (column) {
            BitBlt(column.dc(), 0, 0, 1, h, result.dc(), sx, 0, SRCCOPY);
            // With the example numbers, column 10 is spread over 70 pixels, filling x 10 to 79 up
            // to the right part at 80.
            StretchBlt(result.dc(), sx, 0, w - W, h, column.dc(), 0, 0, 1, h, SRCCOPY);
        }
    }
    if (h > H) {
        draw::MemoryCanvas row(dc, w, 1);
        if (row) {
            BitBlt(row.dc(), 0, 0, w, 1, result.dc(), 0, sy, SRCCOPY);
            // The row is spread over 20 pixels, y 5 to 24, up to the bottom part at 25. It also
            // overwrites the unfilled middle rows that the column stretch left behind.
            StretchBlt(result.dc(), 0, sy, w, h - H, row.dc(), 0, 0, w, 1, SRCCOPY);
        }
    }
    // The split look is copied whole; unlike the other two modes, the key colour is not left out.
    BitBlt(dc, target.left, target.top, w, h, result.dc(), 0, 0, SRCCOPY);
}

bool CFenDrawImage::MousePushed(POINT)
{
    // It reports the press and returns false.
    NotifyOwner(m_owner, m_settings.id);
    return false;
}

bool CFenDrawImage::MouseMoved(POINT) { return false; }

// An image claims every release offered to it.
bool CFenDrawImage::MouseReleased(POINT) { return true; }

int CFenDrawImage::ParsingScriptLine(char* line, int)
{
    if (!draw::ParseLine(line ? line : "", m_settings, ReportUnknownAttribute)) return 0;
    // The module is set here, but the picture only loads after MakeReady.
    if (!m_settings.module.empty()) m_module = GetModuleHandleA(m_settings.module.c_str());
    return 1;
}

bool CFenDrawImage::SetInfo(int id, int source, bool keepSize, int trans, const char* name, const char* resourceType)
{
    // New settings show only after the next MakeReady schedules a reload.
    m_settings.id = id;
    m_settings.source = source;
    m_settings.keepSize = keepSize;
    m_settings.trans = trans;
    m_settings.name = name ? name : "";
    m_settings.resourceType = resourceType ? resourceType : "";
    return true;
}

bool CFenDrawImage::SetPos(RECT rect)
{
    m_settings.pos = draw::Rect{rect.left, rect.top, rect.right, rect.bottom};
    return true;
}

bool CFenDrawImage::SetCropColor(COLORREF colour)
{
    // Drawing here keys on kKeyColour, not on this value.
    m_settings.cropColour = colour;
    return true;
}

bool CFenDrawImage::SetResourceHandle(HINSTANCE module)
{
    m_module = module;
    return true;
}

SIZE CFenDrawImage::GetImageSize()
{
    EnsurePicture();
    // A null DC asks for the size at the screen's resolution.
    return m_picture.GetSize(nullptr);
}
