// Combo box calls that pass or return strings.
#include "framework/combo_box.h"

namespace fw {

int ComboBox::AddString(std::string_view text) const
{
    // The text is copied into a std::string because a string_view need not end in a null byte. The
    // copy lives until SendMessage returns, so the control reads it in time.
    const std::string terminated(text);
    return static_cast<int>(Send(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(terminated.c_str())));
}

int ComboBox::InsertString(int index, std::string_view text) const
{
    const std::string terminated(text);
    return static_cast<int>(Send(CB_INSERTSTRING, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(terminated.c_str())));
}

int ComboBox::FindString(std::string_view text, int after) const
{
    const std::string terminated(text);
    // An after of -1 becomes an all-ones WPARAM, which the control takes as a search from the
    // first item.
    return static_cast<int>(Send(CB_FINDSTRING, static_cast<WPARAM>(after), reinterpret_cast<LPARAM>(terminated.c_str())));
}

int ComboBox::FindStringExact(std::string_view text, int after) const
{
    const std::string terminated(text);
    return static_cast<int>(Send(CB_FINDSTRINGEXACT, static_cast<WPARAM>(after), reinterpret_cast<LPARAM>(terminated.c_str())));
}

std::string ComboBox::ItemText(int index) const
{
    const LRESULT length = Send(CB_GETLBTEXTLEN, static_cast<WPARAM>(index));
    // A bad index gives CB_ERR and an empty item gives 0; both return an empty string without a
    // second call.
    if (length == CB_ERR || length <= 0) return {};
    // The length may overstate the bytes of double-byte text; the copy reports the truth.
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    const LRESULT copied = Send(CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
    text.resize(copied > 0 ? static_cast<std::size_t>(copied) : 0);
    return text;
}

bool ComboBox::SetSelection(int index) const noexcept
{
    const LRESULT result = Send(CB_SETCURSEL, static_cast<WPARAM>(index));
    // CB_SETCURSEL returns CB_ERR when clearing with -1 even though it succeeded, so -1 counts as
    // success.
    return index == -1 || result != CB_ERR;
}

}  // namespace fw
