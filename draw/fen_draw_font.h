// CFenDrawFont: one line of text in a rectangle, cut with an ellipsis where it does not fit.
#pragma once

#include <string>

#include "draw/fen_draw_object.h"
#include "draw/object_settings.h"

class ZODRAW_API CFenDrawFont : public IFenDrawObject {
public:
    CFenDrawFont() = default;

    int GetCtlID() override { return m_settings.id; }
    // "WIDTH" and "HEIGHT": the size of the text in pixels.
    int GetValue(const char* name) override;
    void SetValue(const char* name, int value) override;
    bool PtInRange(POINT point) override;
    void MakeReady(HWND owner) override;
    void Draw(HDC dc, int x, int y) override;
    int GetDrawID() override { return m_settings.id; }
    RECT GetPosition() override;
    bool MousePushed(POINT point) override;
    bool MouseMoved(POINT point) override;
    bool MouseReleased(POINT point) override;
    const char* GetObjectType() override { return "FONT"; }
    int ParsingScriptLine(char* line, int copy) override;
    ~CFenDrawFont() override = default;
    // The text measured with the font on the owner window; 1 x 1 without a valid owner.
    virtual SIZE GetSize();

    bool SetInfo(int id, const char* face, int size, COLORREF colour, int style, int angle);
    bool SetText(const char* text);
    bool SetPos(RECT rect);

private:
    draw::FontSettings m_settings;
    HWND m_owner = nullptr;
    POINT m_offset{};
    LOGFONTA m_logFont{};
};
