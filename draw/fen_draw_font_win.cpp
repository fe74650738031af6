// CFenDrawFont: the LOGFONT, painting and measuring.
#include "draw/fen_draw_font.h"

#include <climits>
#include <cstring>

#include "draw/draw_rect.h"
#include "framework/dc.h"
#include "framework/handle.h"

int CFenDrawFont::GetValue(const char* name)
{
    // Each WIDTH or HEIGHT read measures afresh on the owner window.
    if (!name) return 0;
    if (draw::EqualNoCase(name, "WIDTH")) return GetSize().cx;
    if (draw::EqualNoCase(name, "HEIGHT")) return GetSize().cy;
    return 0;
}

void CFenDrawFont::SetValue(const char*, int) {}

// Text never claims a hit.
bool CFenDrawFont::PtInRange(POINT) { return false; }

void CFenDrawFont::MakeReady(HWND owner)
{
    m_owner = owner;
    // Cleared so fields from an earlier MakeReady, such as a longer face name, do not linger.
    m_logFont = LOGFONTA{};
    // Height as character height (negative); the angle in tenths of a degree, within one turn.
    m_logFont.lfHeight = m_settings.size == INT_MIN ? INT_MAX : -m_settings.size;
    // 450 degrees gives 90, stored as 900. A negative angle stays negative: -30 gives -300.
    m_logFont.lfEscapement = m_logFont.lfOrientation = (m_settings.angle % 360) * 10;
    m_logFont.lfWeight = (m_settings.style & draw::FontSettings::kBold) ? FW_BOLD : FW_NORMAL;
    m_logFont.lfItalic = (m_settings.style & draw::FontSettings::kItalic) ? 1 : 0;
    m_logFont.lfUnderline = (m_settings.style & draw::FontSettings::kUnderline) ? 1 : 0;
    // The text is code page 949: with the zero (ANSI) character set it would be read as Western
    // text and every Hangul syllable drawn as a missing glyph. The default set reads it in the
    // system's code page.
    m_logFont.lfCharSet = DEFAULT_CHARSET;
    const std::string face = draw::FaceNameOf(m_settings.face);
    // The bytes after the face come from the zeroing above.
    std::memcpy(m_logFont.lfFaceName, face.data(), face.size());
}

RECT CFenDrawFont::GetPosition() { return draw::Shifted(draw::ToRect(m_settings.pos), m_offset.x, m_offset.y); }

void CFenDrawFont::Draw(HDC dc, int x, int y)
{
    m_offset = POINT{x, y};
    RECT r = GetPosition();
    // A font is created for each paint from the LOGFONT that MakeReady built; before MakeReady
    // that LOGFONT is all zero.
    fw::UniqueFont font(CreateFontIndirectA(&m_logFont));
    fw::SelectedObject useFont(dc, font.get());
    // A transparent background paints only the glyphs. Both DC settings are put back after
    // drawing.
    const int oldMode = SetBkMode(dc, TRANSPARENT);
    const COLORREF oldColour = SetTextColor(dc, draw::ToColorref(m_settings.colour));
    // DT_NOPREFIX keeps '&' literal, and text running past the right edge ends in an ellipsis.
    DrawTextA(dc, m_settings.text.c_str(), static_cast<int>(m_settings.text.size()), &r,
              DT_SINGLELINE | DT_END_ELLIPSIS | DT_LEFT | DT_TOP | DT_NOPREFIX);
    SetTextColor(dc, oldColour);
    SetBkMode(dc, oldMode);
}

SIZE CFenDrawFont::GetSize()
{
    // Without a live owner the result is 1 x 1 rather than zero.
    if (!IsWindow(m_owner)) return SIZE{1, 1};
    fw::WindowDc dc(m_owner);
    fw::UniqueFont font(CreateFontIndirectA(&m_logFont));
    fw::SelectedObject useFont(dc.get(), font.get());
    SIZE size{0, 0};
    // If measuring fails, the size stays 0 x 0.
    GetTextExtentPoint32A(dc.get(), m_settings.text.c_str(), static_cast<int>(m_settings.text.size()), &size);
    return size;
}

bool CFenDrawFont::MousePushed(POINT)
{
    // It reports the press and returns false, the same as the box and the image.
    NotifyOwner(m_owner, m_settings.id);
    return false;
}

bool CFenDrawFont::MouseMoved(POINT) { return false; }

bool CFenDrawFont::MouseReleased(POINT) { return false; }

int CFenDrawFont::ParsingScriptLine(char* line, int)
{
    return draw::ParseLine(line ? line : "", m_settings, ReportUnknownAttribute) ? 1 : 0;
}

bool CFenDrawFont::SetInfo(int id, const char* face, int size, COLORREF colour, int style, int angle)
{
    m_settings.id = id;
    // The face goes through FaceNameOf here and again in MakeReady.
    m_settings.face = draw::FaceNameOf(face ? face : "");
    m_settings.size = size;
    m_settings.colour = colour;
    m_settings.style = style;
    m_settings.angle = angle;
    return true;
}

bool CFenDrawFont::SetText(const char* text)
{
    m_settings.text = text ? text : "";
    return true;
}

bool CFenDrawFont::SetPos(RECT rect)
{
    m_settings.pos = draw::Rect{rect.left, rect.top, rect.right, rect.bottom};
    return true;
}
