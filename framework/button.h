// A push button.
#pragma once

#include "framework/control.h"

namespace fw {

class Button : public Control {
public:
    using Control::Control;

    // Presses the button as the user would: the parent receives BN_CLICKED.
    void Click() const noexcept { Send(BM_CLICK); }
    // Makes this the dialog's default button (the one Enter presses).
    void SetDefault(HWND dialog) const noexcept { SendMessageA(dialog, DM_SETDEFID, static_cast<WPARAM>(Id()), 0); }
};

}  // namespace fw
