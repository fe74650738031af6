// CFenDrawButton: press, move and release, the two looks and the click notification.
#include "draw/fen_draw_button.h"

#include <algorithm>

#include "draw/draw_rect.h"
#include "draw/memory_canvas.h"
#include "framework/dc.h"

// Gives the embedded picture the button's empty settings, so the object holds consistent state
// before any parse or SetInfo.
CFenDrawButton::CFenDrawButton() { ResetPicture(false); }

CFenDrawButton::~CFenDrawButton()
{
    // Gone between press and release: the owner must not keep the mouse for it.
    if (m_held && m_owner && GetCapture() == m_owner) ReleaseCapture();
}

int CFenDrawButton::GetValue(const char*) { return 0; }

void CFenDrawButton::SetValue(const char*, int) {}

bool CFenDrawButton::PtInRange(POINT point) { return draw::Contains(draw::ToRect(m_settings.pos), point); }

void CFenDrawButton::MakeReady(HWND owner)
{
    m_owner = owner;
    // Hands the current names and position to the picture before it learns the owner, so parsed
    // settings reach it.
    ResetPicture(false);
    m_picture.MakeReady(owner);
}

RECT CFenDrawButton::GetPosition() { return draw::Shifted(draw::ToRect(m_settings.pos), m_offset.x, m_offset.y); }

// Falls back to PUSHNAME, so a button with only a pushed picture still has that picture loaded.
// The picture always gets ID -1 and keepSize, so it draws at its natural size from the button's
// top-left.
void CFenDrawButton::ResetPicture(bool load)
{
    const std::string& name = m_settings.normName.empty() ? m_settings.pushName : m_settings.normName;
    m_picture.SetInfo(-1, m_settings.source, true, 0, name.c_str(), m_settings.resourceType.c_str());
    m_picture.SetPos(draw::ToRect(m_settings.pos));
    m_picture.SetResourceHandle(m_module);
    // Without load, only the picture's settings change, and it loads later when it is drawn.
    if (load) m_picture.MakeReady(m_owner);
}

void CFenDrawButton::ShowPicture(const std::string& name)
{
    m_picture.SetInfo(-1, m_settings.source, true, 0, name.c_str(), m_settings.resourceType.c_str());
    m_picture.MakeReady(m_owner);
}

void CFenDrawButton::Draw(HDC dc, int x, int y)
{
    m_offset = POINT{x, y};
    // While raised, only NORMNAME is shown, and nothing is drawn without it. While pushed, the
    // pushed picture is drawn if one is named; otherwise the shifted snapshot is.
    if (m_raised) {
        if (!m_settings.normName.empty()) m_picture.Draw(dc, x, y);
    } else if (!m_settings.pushName.empty()) {
        m_picture.Draw(dc, x, y);
    } else {
        DrawPushedIn(dc);
    }
}

// The snapshot moved right and down by DEPTH over a field of OUTCOLOR.
void CFenDrawButton::DrawPushedIn(HDC dc)
{
    if (!m_snapshot || !*m_snapshot) return;
    const RECT r = GetPosition();
    const int w = m_snapshot->width(), h = m_snapshot->height();
    // Depth 3 on a 20 x 10 snapshot copies a 17 x 7 piece of it to (3,3), leaving a 3-pixel
    // OUTCOLOR band on the top and left edges.
    const int depth = std::clamp(m_settings.depth, 0, std::min(w, h));
    // The look is composed off-screen so the fill and the shift reach the window in a single copy.
    draw::MemoryCanvas look(dc, w, h);
    if (!look) return;
    fw::UniqueBrush out(CreateSolidBrush(draw::ToColorref(m_settings.outColour)));
    const RECT all{0, 0, w, h};
    FillRect(look.dc(), &all, out.get());
    BitBlt(look.dc(), depth, depth, w - depth, h - depth, m_snapshot->dc(), 0, 0, SRCCOPY);
    BitBlt(dc, r.left, r.top, w, h, look.dc(), 0, 0, SRCCOPY);
}

void CFenDrawButton::Invalidate() noexcept
{
    // There is no window to repaint before MakeReady.
    if (!m_owner) return;
    const RECT r = GetPosition();
    // Erasing (TRUE) keeps a raised look that draws nothing from leaving the pushed look behind.
    InvalidateRect(m_owner, &r, TRUE);
}

bool CFenDrawButton::MousePushed(POINT point)
{
    const RECT r = GetPosition();
    // A press outside the shifted rectangle is left for other objects.
    if (!draw::Contains(r, point)) return false;
    m_held = true;
    if (m_settings.pushName.empty()) {
        // What the window shows under the button now is what the pushed-in look moves.
        fw::WindowDc window(m_owner);
        // Taken before the look changes, from the window at the button's shifted position.
        m_snapshot = std::make_unique<draw::MemoryCanvas>(window.get(), draw::Width(r), draw::Height(r));
        if (*m_snapshot) BitBlt(m_snapshot->dc(), 0, 0, draw::Width(r), draw::Height(r), window.get(), r.left, r.top, SRCCOPY);
    }
    // Locks the mouse to this object, then runs MouseMoved once; it sees the point inside and
    // switches to the pushed look.
    SetMouseLockedObject(this);
    MouseMoved(point);
    // Capture keeps moves and the release arriving when the pointer leaves the window.
    if (m_owner) SetCapture(m_owner);
    return true;
}

bool CFenDrawButton::MouseMoved(POINT point)
{
    if (!m_held) return false;
    // While held, leaving the rectangle raises the button and coming back pushes it again. Only a
    // change of state repaints.
    const bool inside = draw::Contains(GetPosition(), point);
    // Pictures are swapped only when both names exist; with a single name, Draw's branches choose
    // the look.
    const bool bothNames = !m_settings.normName.empty() && !m_settings.pushName.empty();
    if (m_raised && inside) {
        m_raised = false;
        if (bothNames) ShowPicture(m_settings.pushName);
        Invalidate();
    } else if (!m_raised && !inside) {
        m_raised = true;
        if (bothNames) ShowPicture(m_settings.normName);
        Invalidate();
    }
    return true;
}

bool CFenDrawButton::MouseReleased(POINT point)
{
    if (!m_held) return false;
    // The hold is cleared first, so a second release or the destructor does nothing more.
    m_held = false;
    if (!m_settings.pushName.empty() && !m_settings.normName.empty()) ShowPicture(m_settings.normName);
    if (m_settings.pushName.empty()) m_snapshot.reset();
    m_raised = true;
    if (GetMouseLockedObject() == this) SetMouseLockedObject(nullptr);
    if (m_owner && GetCapture() == m_owner) ReleaseCapture();
    Invalidate();
    // Repaints at once, so the raised look shows before the owner handles the click.
    if (m_owner) UpdateWindow(m_owner);
    // Only a release inside counts as a click; dragging out and releasing cancels it.
    if (draw::Contains(GetPosition(), point)) OnButtonClicked();
    return true;
}

void CFenDrawButton::OnButtonClicked() { NotifyOwner(m_owner, m_settings.id); }

int CFenDrawButton::ParsingScriptLine(char* line, int)
{
    if (!draw::ParseLine(line ? line : "", m_settings, ReportUnknownAttribute)) return 0;
    // GetModuleHandleA only finds a module already loaded into the process; otherwise the handle
    // is null.
    if (!m_settings.module.empty()) m_module = GetModuleHandleA(m_settings.module.c_str());
    ResetPicture(false);
    return 1;
}

bool CFenDrawButton::SetInfo(int id, int source, const char* normName, const char* pushName, const char* resourceType,
                             COLORREF outColour)
{
    m_settings.id = id;
    m_settings.source = source;
    // A null name becomes empty, which Draw treats as no picture.
    m_settings.normName = normName ? normName : "";
    m_settings.pushName = pushName ? pushName : "";
    m_settings.resourceType = resourceType ? resourceType : "";
    m_settings.outColour = outColour;
    ResetPicture(true);
    return true;
}

bool CFenDrawButton::SetPos(RECT rect)
{
    m_settings.pos = draw::Rect{rect.left, rect.top, rect.right, rect.bottom};
    // Moves the picture too, without reloading it.
    m_picture.SetPos(rect);
    return true;
}

bool CFenDrawButton::SetResourceHandle(HINSTANCE module)
{
    m_module = module;
    m_picture.SetResourceHandle(module);
    return true;
}

bool CFenDrawButton::SetDefPushDepth(int depth)
{
    // Used at the next pushed-in paint, where it is clamped to the snapshot size.
    m_settings.depth = depth;
    return true;
}
