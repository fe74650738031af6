// CFenDrawBox: a rectangle, rounded rectangle or 3-D frame with its own pen and fill.
#pragma once

#include "draw/fen_draw_object.h"
#include "draw/object_settings.h"

// A script-driven drawable that paints a plain, rounded or two-tone 3-D rectangle from its
// BoxSettings, which come from ParsingScriptLine or from SetInfo and SetPos. MakeReady turns the
// line setting into the pen style that Draw uses, so a line style changed later only shows after
// another MakeReady. Draw records the offset that GetPosition adds. A press only notifies the
// owner.
class ZODRAW_API CFenDrawBox : public IFenDrawObject {
public:
    CFenDrawBox() = default;

    int GetCtlID() override { return m_settings.id; }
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
    const char* GetObjectType() override { return "BOX"; }
    int ParsingScriptLine(char* line, int copy) override;
    ~CFenDrawBox() override = default;

    bool SetInfo(int id, int shape, int fill, int lineStyle, int lineWidth, int radius, COLORREF color1, COLORREF color2);
    bool SetPos(RECT rect);

private:
    draw::BoxSettings m_settings;
    HWND m_owner = nullptr;
    POINT m_offset{};
    int m_penStyle = PS_SOLID;
};
