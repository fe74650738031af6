// IFenDrawObject: what every draw object offers its scriptor and its owner window, in a fixed
// order of virtual operations, and the one process-wide object that holds the mouse.
#pragma once

#include <windows.h>

#include <string_view>

#include "draw/zodraw_api.h"

// Posted (never sent) to a draw object's owner window: wParam = the object's ID, lParam = the
// owner window's own handle.
constexpr UINT WM_DRAWOBJECT_NOTIFY = 0x7401;

class ZODRAW_API IFenDrawObject {
public:
    IFenDrawObject() = default;
    IFenDrawObject(const IFenDrawObject&) = default;
    IFenDrawObject& operator=(const IFenDrawObject&) = default;

    // The order of these thirteen is the order of their table entries; keep it.
    virtual int GetCtlID() = 0;
    virtual int GetValue(const char* name) = 0;
    virtual void SetValue(const char* name, int value) = 0;
    virtual bool PtInRange(POINT point) = 0;
    virtual void MakeReady(HWND owner) = 0;
    virtual void Draw(HDC dc, int x, int y) = 0;
    virtual int GetDrawID() = 0;
    virtual RECT GetPosition() = 0;
    virtual bool MousePushed(POINT point) = 0;
    virtual bool MouseMoved(POINT point) = 0;
    virtual bool MouseReleased(POINT point) = 0;
    virtual const char* GetObjectType() = 0;
    virtual int ParsingScriptLine(char* line, int copy) = 0;
    // An object that goes while it holds the mouse gives the lock up, so no scriptor is left
    // routing the mouse to a deleted object.
    virtual ~IFenDrawObject();

    static IFenDrawObject* GetMouseLockedObject() noexcept;
    static void SetMouseLockedObject(IFenDrawObject* object) noexcept;

protected:
    // "x,y,w,h" (only the edges given change), "r,g,b" (false and no change when empty), "x,y".
    static void ConvertStringToRect(const char* text, RECT& rect);
    static bool ConvertStringToRGB(const char* text, COLORREF& colour);
    static POINT ConvertStringToPoint(const char* text);

    // Posts WM_DRAWOBJECT_NOTIFY with id to owner unless id is -1.
    static void NotifyOwner(HWND owner, int id) noexcept;
    // Shows the box about an attribute name the object does not know.
    static void ReportUnknownAttribute(std::string_view name, std::string_view value);

    static IFenDrawObject* pMouseLockedDrawObject;
};
