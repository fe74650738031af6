// CFenDrawImage: a picture from a file or a resource, drawn at its natural size or stretched
// with the pure-blue key colour left out, or stretched around a split point without it.
#pragma once

#include <string>

#include "draw/draw_picture.h"
#include "draw/fen_draw_object.h"
#include "draw/object_settings.h"

class ZODRAW_API CFenDrawImage : public IFenDrawObject {
public:
    // The one colour transparent drawing leaves out: red 0, green 0, blue 255.
    static constexpr COLORREF kKeyColour = RGB(0, 0, 255);

    CFenDrawImage() = default;
    CFenDrawImage(const CFenDrawImage&) = default;
    CFenDrawImage& operator=(const CFenDrawImage&) = default;

    int GetCtlID() override { return m_settings.id; }
    // "WIDTH" and "HEIGHT": the natural picture size in pixels.
    int GetValue(const char* name) override;
    void SetValue(const char* name, int value) override;
    bool PtInRange(POINT point) override;
    // Remembers the owner; the picture is (re)loaded when it is first drawn or measured, so a
    // layout replaced before its first paint never decodes its pictures.
    void MakeReady(HWND owner) override;
    void Draw(HDC dc, int x, int y) override;
    int GetDrawID() override { return m_settings.id; }
    RECT GetPosition() override;
    bool MousePushed(POINT point) override;
    bool MouseMoved(POINT point) override;
    bool MouseReleased(POINT point) override;
    const char* GetObjectType() override { return "IMAGE"; }
    int ParsingScriptLine(char* line, int copy) override;
    ~CFenDrawImage() override = default;

    bool SetInfo(int id, int source, bool keepSize, int trans, const char* name, const char* resourceType);
    bool SetPos(RECT rect);
    bool SetCropColor(COLORREF colour);
    bool SetResourceHandle(HINSTANCE module);
    // The natural size at the screen's resolution; 0 x 0 without a picture.
    SIZE GetImageSize();
    // What Draw does (trans is kept for callers; the key colour is always pure blue).
    bool DrawTransparency(HDC dc, int trans, int x, int y);

protected:
    void LoadPicture() noexcept;
    // Loads the picture when MakeReady asked for it and it has not been loaded since.
    void EnsurePicture() noexcept;
    // The picture scaled to target with every pixel of the key colour left out.
    void DrawKeyed(HDC dc, const RECT& target) const;

    draw::ImageSettings m_settings;
    HWND m_owner = nullptr;
    HMODULE m_module = nullptr;
    POINT m_offset{};
    CDrawPicture m_picture;
    bool m_pictureDue = false;

private:
    void DrawSplit(HDC dc, const RECT& target) const;
};
