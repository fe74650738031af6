// A check box (two- or three-state).
#pragma once

#include "framework/button.h"

namespace fw {

class CheckBox : public Button {
public:
    using Button::Button;

    bool IsChecked() const noexcept { return Send(BM_GETCHECK) == BST_CHECKED; }
    void SetChecked(bool checked) const noexcept { Send(BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED); }
    // BST_CHECKED, BST_UNCHECKED or BST_INDETERMINATE.
    int State() const noexcept { return static_cast<int>(Send(BM_GETCHECK)); }
    void SetState(int state) const noexcept { Send(BM_SETCHECK, static_cast<WPARAM>(state)); }
};

}  // namespace fw
