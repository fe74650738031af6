// CMyToolTipCtrl: a tooltip with tools for whole windows or rectangles, its colours, delays,
// margins, width and tracking, all through the tooltip's own messages.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <string_view>

#include "framework/tool_tip.h"
#include "util/zoutil_api.h"

class ZOUTIL_API CMyToolTipCtrl : public fw::ToolTip {
public:
    CMyToolTipCtrl() noexcept = default;
    explicit CMyToolTipCtrl(HWND tip) noexcept : fw::ToolTip(tip) {}

    // A new tooltip owned by parent.
    bool Create(HWND parent, DWORD style = TTS_ALWAYSTIP | TTS_NOPREFIX);

    BOOL AddWindowTool(HWND window, std::string_view text);
    BOOL AddRectTool(HWND window, std::string_view text, const RECT& rect, UINT id);
    void DelWindowTool(HWND window, std::string_view text = {}) noexcept;
    void DelRectTool(HWND window, UINT id) noexcept;

    COLORREF SetBkColor(COLORREF colour) noexcept;
    COLORREF SetTextColor(COLORREF colour) noexcept;
    COLORREF GetBkColor() const noexcept;
    COLORREF GetTextColor() const noexcept;

    // which: TTDT_RESHOW (1), TTDT_AUTOPOP (2) or TTDT_INITIAL (3); -1 for anything else.
    int SetDelayTime(DWORD which, int milliseconds) noexcept;
    int GetDelayTime(DWORD which) const noexcept;

    RECT SetMargin(const RECT& margin) noexcept;
    RECT GetMargin() const noexcept;
    int SetMaxTipWidth(int width) noexcept;
    int GetMaxTipWidth() const noexcept;

    void TrackActivate(BOOL activate, TOOLINFOA& info) noexcept;
    void TrackPosition(POINT point) noexcept;
    void TrackPosition(int x, int y) noexcept;

private:
    TOOLINFOA Info(HWND owner, UINT_PTR id, UINT flags) const noexcept;
    void MakeTopmost() noexcept;
};
