// A static text (or icon) control.
#pragma once

#include "framework/control.h"

namespace fw {

class Static : public Control {
public:
    using Control::Control;

    // For SS_ICON statics; returns the previous icon, which the caller still owns.
    HICON SetIcon(HICON icon) const noexcept { return reinterpret_cast<HICON>(Send(STM_SETICON, reinterpret_cast<WPARAM>(icon))); }
};

}  // namespace fw
