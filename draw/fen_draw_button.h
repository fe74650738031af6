// CFenDrawButton: a clickable area with a normal and a pushed picture; without a pushed picture
// it shows a pushed-in look made from what lay under it when pressed.
#pragma once

#include <memory>
#include <string>

#include "draw/fen_draw_image.h"
#include "draw/fen_draw_object.h"
#include "draw/object_settings.h"

namespace draw {
class MemoryCanvas;
}

class ZODRAW_API CFenDrawButton : public IFenDrawObject {
public:
    CFenDrawButton();
    CFenDrawButton(const CFenDrawButton&) = delete;
    CFenDrawButton& operator=(const CFenDrawButton&) = delete;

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
    const char* GetObjectType() override { return "BUTTON"; }
    int ParsingScriptLine(char* line, int copy) override;
    ~CFenDrawButton() override;

    bool SetInfo(int id, int source, const char* normName, const char* pushName, const char* resourceType, COLORREF outColour);
    bool SetPos(RECT rect);
    bool SetResourceHandle(HINSTANCE module);
    bool SetDefPushDepth(int depth);

protected:
    // A completed click (released inside): tells the owner.
    virtual void OnButtonClicked();

    // Points the picture member at NORMNAME (PUSHNAME when NORMNAME is empty) at the button's
    // place, loading it when asked.
    void ResetPicture(bool load);
    // Points the picture member at a picture and loads it.
    void ShowPicture(const std::string& name);

    draw::ButtonSettings m_settings;
    HWND m_owner = nullptr;
    HMODULE m_module = nullptr;
    POINT m_offset{};
    CFenDrawImage m_picture;
    std::unique_ptr<draw::MemoryCanvas> m_snapshot;
    bool m_held = false;
    bool m_raised = true;

private:
    void DrawPushedIn(HDC dc);
    void Invalidate() noexcept;
};
