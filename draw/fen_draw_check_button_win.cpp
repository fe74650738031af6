// CFenDrawCheckButton: the checked state over the button's behaviour.
#include "draw/fen_draw_check_button.h"

#include "draw/draw_rect.h"

// Fills the button part from the default check settings, so the base state matches this object
// from the start.
CFenDrawCheckButton::CFenDrawCheckButton() { ApplyToButton(false); }

int CFenDrawCheckButton::GetValue(const char* name)
{
    // The name is matched without case; a null or any other name reads 0.
    if (name && draw::EqualNoCase(name, "STATUS")) return m_checked ? 1 : 0;
    return 0;
}

void CFenDrawCheckButton::SetValue(const char* name, int value)
{
    // Any nonzero value checks the button.
    if (name && draw::EqualNoCase(name, "STATUS")) SetCheck(value != 0);
}

void CFenDrawCheckButton::MakeReady(HWND owner)
{
    // The base MakeReady below gets the same owner after ApplyToButton has refreshed the base
    // settings.
    m_checkOwner = owner;
    ApplyToButton(false);
    CFenDrawButton::MakeReady(owner);
}

// No draw offset is added, so the base's press, move, release and repaint use the unshifted
// rectangle.
RECT CFenDrawCheckButton::GetPosition() { return draw::ToRect(m_checkSettings.pos); }

void CFenDrawCheckButton::ApplyToButton(bool load)
{
    // The base keeps ID -1 while the real ID stays in m_checkSettings, which is the one sent to
    // the owner.
    m_settings.id = -1;
    m_settings.source = m_checkSettings.source;
    // The state chooses the base's normal picture; PUSHNAME is shared by both states.
    m_settings.normName = m_checked ? m_checkSettings.checkName : m_checkSettings.uncheckName;
    m_settings.pushName = m_checkSettings.pushName;
    m_settings.resourceType = m_checkSettings.resourceType;
    m_settings.module = m_checkSettings.module;
    m_settings.depth = m_checkSettings.depth;
    m_settings.outColour = m_checkSettings.outColour;
    m_settings.pos = m_checkSettings.pos;
    m_module = m_checkModule;
    ResetPicture(load);
}

bool CFenDrawCheckButton::SetCheck(bool checked)
{
    const bool previous = m_checked;
    if (checked != previous) {
        m_checked = checked;
        // Reloads at once, so the next paint shows the new state; setting the same state changes
        // nothing.
        ApplyToButton(true);
    }
    return previous;
}

void CFenDrawCheckButton::OnButtonClicked()
{
    // Toggles before notifying, so an owner that reads STATUS sees the new state. The base
    // notification is not called, so the owner gets a single message with the check ID.
    SetCheck(!m_checked);
    NotifyOwner(m_checkOwner, m_checkSettings.id);
}

int CFenDrawCheckButton::ParsingScriptLine(char* line, int)
{
    if (!draw::ParseLine(line ? line : "", m_checkSettings, ReportUnknownAttribute)) return 0;
    // The module is looked up only when MODULE is given; otherwise the earlier handle stays.
    if (!m_checkSettings.module.empty()) m_checkModule = GetModuleHandleA(m_checkSettings.module.c_str());
    ApplyToButton(false);
    return 1;
}

bool CFenDrawCheckButton::SetInfo(int id, int source, const char* uncheckName, const char* checkName,
                                  const char* pushName, const char* resourceType, COLORREF outColour)
{
    m_checkSettings.id = id;
    m_checkSettings.source = source;
    m_checkSettings.uncheckName = uncheckName ? uncheckName : "";
    m_checkSettings.checkName = checkName ? checkName : "";
    m_checkSettings.pushName = pushName ? pushName : "";
    m_checkSettings.resourceType = resourceType ? resourceType : "";
    m_checkSettings.outColour = outColour;
    // Unlike SetPos and SetResourceHandle, this loads the picture straight away.
    ApplyToButton(true);
    return true;
}

bool CFenDrawCheckButton::SetPos(RECT rect)
{
    m_checkSettings.pos = draw::Rect{rect.left, rect.top, rect.right, rect.bottom};
    ApplyToButton(false);
    return true;
}

bool CFenDrawCheckButton::SetResourceHandle(HINSTANCE module)
{
    m_checkModule = module;
    ApplyToButton(false);
    return true;
}

bool CFenDrawCheckButton::SetDefPushDepth(int depth)
{
    m_checkSettings.depth = depth;
    // Written to both copies, so the pushed-in look uses it without another ApplyToButton.
    m_settings.depth = depth;
    return true;
}
