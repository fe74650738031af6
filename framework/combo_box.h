// A combo box (drop-down list or with an edit part). Indexes are 0-based; -1 (CB_ERR) means
// "none" or failure.
#pragma once

#include "framework/control.h"

namespace fw {

class ComboBox : public Control {
public:
    using Control::Control;

    // The index of the new item (sorted lists put it in order), or -1.
    int AddString(std::string_view text) const;
    // Before index; -1 appends. Not re-sorted even in a sorted list.
    int InsertString(int index, std::string_view text) const;
    // The number of items left, or -1.
    int DeleteString(int index) const noexcept { return static_cast<int>(Send(CB_DELETESTRING, static_cast<WPARAM>(index))); }
    void Clear() const noexcept { Send(CB_RESETCONTENT); }

    // The first item after `after` (-1: from the top) starting with text, ignoring case; -1 if none.
    int FindString(std::string_view text, int after = -1) const;
    // The same, for the whole item text.
    int FindStringExact(std::string_view text, int after = -1) const;

    int Count() const noexcept { return static_cast<int>(Send(CB_GETCOUNT)); }
    std::string ItemText(int index) const;

    int Selection() const noexcept { return static_cast<int>(Send(CB_GETCURSEL)); }
    // -1 clears the selection.
    bool SetSelection(int index) const noexcept;

    LPARAM ItemData(int index) const noexcept { return static_cast<LPARAM>(Send(CB_GETITEMDATA, static_cast<WPARAM>(index))); }
    bool SetItemData(int index, LPARAM data) const noexcept
    {
        return Send(CB_SETITEMDATA, static_cast<WPARAM>(index), data) != CB_ERR;
    }

    void SetEditLimit(int maxBytes) const noexcept { Send(CB_LIMITTEXT, static_cast<WPARAM>(maxBytes)); }
    void ShowDropDown(bool show) const noexcept { Send(CB_SHOWDROPDOWN, show ? TRUE : FALSE); }
};

}  // namespace fw
