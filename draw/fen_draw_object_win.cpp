// IFenDrawObject: the mouse lock, the value converters, notification and the unknown-name box.
#include "draw/fen_draw_object.h"

#include <string>

#include "draw/draw_messages.h"
#include "draw/draw_rect.h"

// The one lock shared by every draw object and every scriptor; null means no object holds the
// mouse.
IFenDrawObject* IFenDrawObject::pMouseLockedDrawObject = nullptr;

IFenDrawObject::~IFenDrawObject()
{
    // Only the holder clears the lock, so destroying any other object leaves the lock in place.
    if (pMouseLockedDrawObject == this) pMouseLockedDrawObject = nullptr;
}

IFenDrawObject* IFenDrawObject::GetMouseLockedObject() noexcept { return pMouseLockedDrawObject; }

// Replaces the holder without telling the previous one; passing null frees the lock.
void IFenDrawObject::SetMouseLockedObject(IFenDrawObject* object) noexcept { pMouseLockedDrawObject = object; }

void IFenDrawObject::ConvertStringToRect(const char* text, RECT& rect)
{
    // Starts from the rect's current edges, so edges the text leaves out keep their values; null
    // text is read as empty.
    draw::Rect r{rect.left, rect.top, rect.right, rect.bottom};
    draw::ReadRect(text ? text : "", r);
    rect = draw::ToRect(r);
}

bool IFenDrawObject::ConvertStringToRGB(const char* text, COLORREF& colour)
{
    draw::Colour c = colour;
    if (!draw::ReadColour(text ? text : "", c)) return false;
    colour = draw::ToColorref(c);
    return true;
}

POINT IFenDrawObject::ConvertStringToPoint(const char* text)
{
    const draw::Point p = draw::ReadPoint(text ? text : "");
    return POINT{p.x, p.y};
}

void IFenDrawObject::NotifyOwner(HWND owner, int id) noexcept
{
    // Posted rather than sent, so the owner handles it after the current call returns; an id of -1
    // posts nothing.
    if (id != -1) PostMessageA(owner, WM_DRAWOBJECT_NOTIFY, static_cast<WPARAM>(id), reinterpret_cast<LPARAM>(owner));
}

void IFenDrawObject::ReportUnknownAttribute(std::string_view name, std::string_view value)
{
    // The box reads "Invalid Command : [name] => value" and has no parent window.
    std::string text = "Invalid Command : [";
    text += name;
    text += "] => ";
    text += value;
    fw::ShowMessage(nullptr, text, "ZoDraw", MB_OK | MB_ICONWARNING);
}

// Keeps the framework handler on the heap for this object's whole life; the destructor deletes it.
ScopedDrawMessageHandler::ScopedDrawMessageHandler(fw::MessageHandler handler)
    : m_scope(new fw::ScopedMessageHandler(std::move(handler)))
{
}

ScopedDrawMessageHandler::~ScopedDrawMessageHandler() { delete m_scope; }
