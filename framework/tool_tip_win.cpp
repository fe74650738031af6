// Tooltip creation and tool registration.
#include "framework/tool_tip.h"

#include <commctrl.h>

#include <cstring>

#include "framework/window.h"

namespace fw {

namespace {

// The size before comctl32 6 added a field: accepted by every version, where the full size
// is refused by the older controls a program without a manifest gets.
TOOLINFOA MakeInfo(HWND owner, UINT_PTR id, UINT flags)
{
    // Value-initialised so every field not set here, such as rect, hinst and lpszText, starts as
    // zero.
    TOOLINFOA info{};
    info.cbSize = TTTOOLINFOA_V2_SIZE;
    info.uFlags = flags;
    info.hwnd = owner;
    info.uId = id;
    return info;
}

std::string GetText(HWND tip, TOOLINFOA info)
{
    // comctl32 6 takes the buffer size in wParam; older versions copy at most 80 characters.
    std::string text(4096, '\0');
    // The control copies the text into this buffer; strnlen keeps the length within the buffer
    // even if no terminator was written, and resize drops the unused zeros, so a 12-character tip
    // leaves a 12-byte string.
    info.lpszText = text.data();
    SendMessageA(tip, TTM_GETTEXTA, static_cast<WPARAM>(text.size()), reinterpret_cast<LPARAM>(&info));
    text.resize(::strnlen(text.c_str(), text.size()));
    return text;
}

}  // namespace

ToolTip ToolTip::Create(HWND owner, DWORD style)
{
    // Passing owner makes the tip an owned popup, which Owner() reads back with GW_OWNER; every
    // tool registered through this wrapper names that window as its hwnd.
    HWND tip = CreateWindowExA(WS_EX_TOPMOST, TOOLTIPS_CLASSA, nullptr, WS_POPUP | style, CW_USEDEFAULT,
                               CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, owner, nullptr,
                               Window::ModuleInstance(), nullptr);
    // Raises the tip above other topmost windows without moving, sizing or activating it; a failed
    // creation skips this and yields a ToolTip with a null handle.
    if (tip) SetWindowPos(tip, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    return ToolTip(tip);
}

bool ToolTip::AddTool(HWND tool, std::string_view text) const
{
    // Copied to get a terminated, writable string for the A message; it only needs to live until
    // Send returns.
    std::string terminated(text);
    // With TTF_IDISHWND the id is the tool window itself, and TTF_SUBCLASS lets the tooltip see
    // that window's mouse messages without the owner relaying them.
    TOOLINFOA info = MakeInfo(Owner(), reinterpret_cast<UINT_PTR>(tool), TTF_IDISHWND | TTF_SUBCLASS);
    info.lpszText = terminated.data();
    return Send(TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&info)) != 0;
}

bool ToolTip::AddTool(UINT id, const RECT& rect, std::string_view text) const
{
    std::string terminated(text);
    // Here uId is the caller's id and rect is the hot area in the owner's client coordinates; the
    // pair of owner and id finds the tool again in UpdateText, ToolText and SetToolRect.
    TOOLINFOA info = MakeInfo(Owner(), id, TTF_SUBCLASS);
    info.rect = rect;
    info.lpszText = terminated.data();
    return Send(TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&info)) != 0;
}

void ToolTip::RemoveTool(HWND tool) const noexcept
{
    // Only hwnd and uId identify the tool; TTF_IDISHWND makes uId read as a window handle, as it
    // was when added.
    TOOLINFOA info = MakeInfo(Owner(), reinterpret_cast<UINT_PTR>(tool), TTF_IDISHWND);
    Send(TTM_DELTOOLA, 0, reinterpret_cast<LPARAM>(&info));
}

void ToolTip::UpdateText(HWND tool, std::string_view text) const
{
    std::string terminated(text);
    TOOLINFOA info = MakeInfo(Owner(), reinterpret_cast<UINT_PTR>(tool), TTF_IDISHWND);
    info.lpszText = terminated.data();
    Send(TTM_UPDATETIPTEXTA, 0, reinterpret_cast<LPARAM>(&info));
}

void ToolTip::UpdateText(UINT id, std::string_view text) const
{
    std::string terminated(text);
    TOOLINFOA info = MakeInfo(Owner(), id, 0);
    info.lpszText = terminated.data();
    Send(TTM_UPDATETIPTEXTA, 0, reinterpret_cast<LPARAM>(&info));
}

std::string ToolTip::ToolText(HWND tool) const
{
    return GetText(m_hwnd, MakeInfo(Owner(), reinterpret_cast<UINT_PTR>(tool), TTF_IDISHWND));
}

std::string ToolTip::ToolText(UINT id) const { return GetText(m_hwnd, MakeInfo(Owner(), id, 0)); }

void ToolTip::SetToolRect(UINT id, const RECT& rect) const noexcept
{
    TOOLINFOA info = MakeInfo(Owner(), id, 0);
    info.rect = rect;
    // Only the hot rectangle changes; the tool keeps its id and text, so this follows layout
    // changes of the owner.
    Send(TTM_NEWTOOLRECTA, 0, reinterpret_cast<LPARAM>(&info));
}

}  // namespace fw
