// CFenDrawScriptor: turns draw scripts into an ordered list of draw objects, prepares them for
// an owner window, paints them and routes the mouse to them.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "draw/fen_draw_object.h"
#include "draw/zodraw_api.h"

// One object of a scriptor's list. owned: 1 for objects made from script lines (the scriptor
// deletes them), 0 for objects handed in with AddDrawObject (their maker keeps them).
struct DrawEntry {
    IFenDrawObject* object = nullptr;
    unsigned char owned = 0;
};
using DrawList = std::vector<DrawEntry>;

class ZODRAW_API CFenDrawScriptor {
public:
    CFenDrawScriptor() = default;
    CFenDrawScriptor(const CFenDrawScriptor&) = delete;
    CFenDrawScriptor& operator=(const CFenDrawScriptor&) = delete;
    virtual ~CFenDrawScriptor();

    // Replaces the list with the script's objects; 1, or 0 at the first rejected line (the
    // objects of the lines before it stay).
    int SetScript(const char* script);
    // Formats like wvsprintf (at most 1024 bytes) and appends the result's objects.
    int AddScript(const char* format, ...);
    // Deletes the owned objects of the list (the own list when null) and empties it.
    void ResetScript(DrawList* list = nullptr);
    int AddDrawObject(IFenDrawObject* object);

    void MakeReady(HWND owner);
    void Draw(HDC dc, int x, int y);
    // Offered to the objects in list order; the first that takes it ends the round. While an
    // object holds the mouse, moves and releases go to it alone.
    bool MousePushed(POINT point);
    bool MouseMoved(POINT point);
    bool MouseReleased(POINT point);
    bool PtInRange(POINT point);
    // Over a button or check button (or over the object holding the mouse).
    bool ButtonInPt(POINT point);

    // The first object with the ID answers; 0 (or nothing) when none has it.
    int GetValue(int id, const char* name);
    void SetValue(int id, const char* name, int value);

    // Parses, prepares and paints a script once, then lets its objects go; the parse result.
    static int DrawScript(HWND owner, HDC dc, int x, int y, const char* script);

    // The objects in paint order (for those who build on the list).
    const DrawList& Objects() const noexcept { return m_list; }

protected:
    static int ParsingScript(DrawList* list, const char* script);
    static int ParsingScriptLine(DrawList* list, char* line);
    // 0 when the line has no "="; else the text before the first "=" in type, and 1.
    static int FindType(const char* line, std::string& type);
    static void MakeReady(HWND owner, DrawList* list);
    static void DrawScriptObject(HDC dc, DrawList* list, int x, int y);

private:
    static void ReleaseList(DrawList& list);

    DrawList m_list;
};
