// Edit control calls that need more than one message or a terminated string.
#include "framework/edit.h"

namespace fw {

TextRange Edit::Selection() const noexcept
{
    DWORD start = 0, end = 0;
    Send(EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    return {static_cast<int>(start), static_cast<int>(end)};
}

void Edit::ReplaceSelection(std::string_view text, bool canUndo) const
{
    const std::string terminated(text);
    Send(EM_REPLACESEL, canUndo ? TRUE : FALSE, reinterpret_cast<LPARAM>(terminated.c_str()));
}

void Edit::SetPasswordChar(char c) const noexcept
{
    Send(EM_SETPASSWORDCHAR, static_cast<unsigned char>(c));
    // The control does not repaint by itself.
    InvalidateRect(m_hwnd, nullptr, TRUE);
}

}  // namespace fw
