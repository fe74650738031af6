// CFenDrawCheckButton: a button that toggles a checked state on each completed click and shows
// CHECKNAME or UNCHECKNAME by that state.
#pragma once

#include "draw/fen_draw_button.h"

class ZODRAW_API CFenDrawCheckButton : public CFenDrawButton {
public:
    CFenDrawCheckButton();

    int GetCtlID() override { return m_checkSettings.id; }
    // "STATUS": 1 checked, 0 not; setting it tells nobody.
    int GetValue(const char* name) override;
    void SetValue(const char* name, int value) override;
    void MakeReady(HWND owner) override;
    int GetDrawID() override { return m_checkSettings.id; }
    // The rectangle without the draw offset.
    RECT GetPosition() override;
    const char* GetObjectType() override { return "CHECKBUTTON"; }
    int ParsingScriptLine(char* line, int copy) override;
    ~CFenDrawCheckButton() override = default;

    bool SetInfo(int id, int source, const char* uncheckName, const char* checkName, const char* pushName,
                 const char* resourceType, COLORREF outColour);
    // Returns the previous state.
    bool SetCheck(bool checked);
    bool GetCheck() const noexcept { return m_checked; }
    bool SetPos(RECT rect);
    bool SetResourceHandle(HINSTANCE module);
    bool SetDefPushDepth(int depth);

protected:
    void OnButtonClicked() override;

private:
    // Hands the state's picture, PUSHNAME and the rest to the button part (whose ID stays -1).
    void ApplyToButton(bool load);

    draw::CheckButtonSettings m_checkSettings;
    HWND m_checkOwner = nullptr;
    HMODULE m_checkModule = nullptr;
    bool m_checked = false;
};
