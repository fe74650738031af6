// A tooltip window for the tools of one owner window. The tooltip is owned by that window
// and goes away with it; this wrapper does not own it.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include "framework/control.h"

namespace fw {

class ToolTip : public Control {
public:
    using Control::Control;

    // A new tooltip window for owner (TTS_ALWAYSTIP: shown for inactive windows too).
    static ToolTip Create(HWND owner, DWORD style = TTS_ALWAYSTIP | TTS_NOPREFIX);

    // A tool that is a whole child window; the tooltip watches its mouse messages itself.
    bool AddTool(HWND tool, std::string_view text) const;
    // A tool that is a rectangle of the owner's client area, known by id.
    bool AddTool(UINT id, const RECT& rect, std::string_view text) const;
    void RemoveTool(HWND tool) const noexcept;

    void UpdateText(HWND tool, std::string_view text) const;
    void UpdateText(UINT id, std::string_view text) const;
    // Reading back is cut to 80 characters unless the program runs with comctl32 6 (a
    // manifest); the tip itself shows the whole text either way.
    std::string ToolText(HWND tool) const;
    std::string ToolText(UINT id) const;
    void SetToolRect(UINT id, const RECT& rect) const noexcept;

    int ToolCount() const noexcept { return static_cast<int>(Send(TTM_GETTOOLCOUNT)); }
    // Wraps long text at this width in pixels (-1: no wrapping).
    void SetMaxWidth(int pixels) const noexcept { Send(TTM_SETMAXTIPWIDTH, 0, pixels); }
    void Activate(bool active) const noexcept { Send(TTM_ACTIVATE, active ? TRUE : FALSE); }

private:
    HWND Owner() const noexcept { return GetWindow(m_hwnd, GW_OWNER); }
};

}  // namespace fw
