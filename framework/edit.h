// A single- or multi-line edit control.
#pragma once

#include "framework/control.h"

namespace fw {

struct TextRange {
    int start = 0;
    int end = 0;
};

class Edit : public Control {
public:
    using Control::Control;

    // Most bytes the user may type (0: the system's maximum).
    void SetLimit(int maxBytes) const noexcept { Send(EM_SETLIMITTEXT, static_cast<WPARAM>(maxBytes)); }
    int Limit() const noexcept { return static_cast<int>(Send(EM_GETLIMITTEXT)); }

    // Positions as the control counts them: Windows counts bytes in an ANSI edit, Wine counts
    // characters ("가나ab" selected whole is 0-6 there, 0-4 here). Rely on them for ASCII
    // text and whole-text selections only.
    TextRange Selection() const noexcept;
    void SetSelection(int start, int end) const noexcept { Send(EM_SETSEL, static_cast<WPARAM>(start), end); }
    void SelectAll() const noexcept { SetSelection(0, -1); }
    void ReplaceSelection(std::string_view text, bool canUndo = true) const;

    void SetReadOnly(bool readOnly) const noexcept { Send(EM_SETREADONLY, readOnly ? TRUE : FALSE); }
    bool IsReadOnly() const noexcept { return HasStyle(ES_READONLY); }

    // 0 shows the text as typed.
    void SetPasswordChar(char c) const noexcept;
    char PasswordChar() const noexcept { return static_cast<char>(Send(EM_GETPASSWORDCHAR)); }

    bool IsModified() const noexcept { return Send(EM_GETMODIFY) != 0; }
    void SetModified(bool modified) const noexcept { Send(EM_SETMODIFY, modified ? TRUE : FALSE); }
};

}  // namespace fw
