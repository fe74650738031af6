// CFenDrawThumb: a slider thumb dragged along a track; its value runs from MIN at the track's
// start to MAX at its end (MIN may be the larger: the range is then reversed).
#pragma once

#include "draw/fen_draw_image.h"
#include "draw/object_settings.h"

class ZODRAW_API CFenDrawThumb : public CFenDrawImage {
public:
    // Built in code the range is 0..100; a script line starts from 0..1.
    CFenDrawThumb();
    CFenDrawThumb(const CFenDrawThumb&) = default;
    CFenDrawThumb& operator=(const CFenDrawThumb&) = default;

    int GetCtlID() override { return m_thumb.id; }
    // "MIN", "MAX": the bounds; "POSITION": the public value (also settable).
    int GetValue(const char* name) override;
    void SetValue(const char* name, int value) override;
    bool PtInRange(POINT point) override;
    void MakeReady(HWND owner) override;
    void Draw(HDC dc, int x, int y) override;
    int GetDrawID() override { return m_thumb.id; }
    RECT GetPosition() override;
    bool MousePushed(POINT point) override;
    bool MouseMoved(POINT point) override;
    bool MouseReleased(POINT point) override;
    const char* GetObjectType() override { return "THUMB"; }
    int ParsingScriptLine(char* line, int copy) override;
    ~CFenDrawThumb() override;

    bool SetInfo(int id, int source, int direction, int min, int max, const char* normName, const char* pushName,
                 const char* resourceType);
    bool SetPos(RECT rect);
    // The public value: MIN at the track's start, MAX at its end. Not held to the range.
    bool SetValue(int value);
    int GetValue() const noexcept;
    // The public value of the thumb whose grabbed point (grab from its start) is at point;
    // held to the track. A track no longer than the picture reads MIN.
    int GetValueFromPoint(POINT point, int grab);
    bool SetResourceHandle(HINSTANCE module);

private:
    void UsePicture(const std::string& name);
    bool Horizontal() const noexcept { return m_thumb.direction != draw::ThumbSettings::kVertical; }

    draw::ThumbSettings m_thumb;
    int m_value = 0;  // internal: counted from the lower bound whichever way the range runs
    bool m_idle = true;
    RECT m_thumbRect{};
    int m_grab = 0;
    SIZE m_pictureSize{};
};
