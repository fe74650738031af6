// CFenDrawScriptor: the list, script parsing into objects, painting and mouse routing.
#include "draw/fen_draw_scriptor.h"

#include <cstdarg>
#include <cstring>
#include <memory>
#include <string_view>

#include "draw/fen_draw_box.h"
#include "draw/fen_draw_check_button.h"
#include "draw/fen_draw_font.h"
#include "draw/fen_draw_image.h"
#include "draw/fen_draw_thumb.h"
#include "draw/script_parse.h"

namespace {

// Maps a classified kind to a new object; a kind outside the six gives null, which the caller
// treats as a rejected line.
std::unique_ptr<IFenDrawObject> NewObject(draw::Kind kind)
{
    switch (kind) {
    case draw::Kind::Box: return std::make_unique<CFenDrawBox>();
    case draw::Kind::Font: return std::make_unique<CFenDrawFont>();
    case draw::Kind::Image: return std::make_unique<CFenDrawImage>();
    case draw::Kind::Button: return std::make_unique<CFenDrawButton>();
    case draw::Kind::CheckButton: return std::make_unique<CFenDrawCheckButton>();
    case draw::Kind::Thumb: return std::make_unique<CFenDrawThumb>();
    }
    return nullptr;
}

// The comparison is exact and case-sensitive, and only "BUTTON" and "CHECKBUTTON" count.
bool IsButton(IFenDrawObject* object)
{
    const std::string_view type = object->GetObjectType();
    return type == "BUTTON" || type == "CHECKBUTTON";
}

// Linear scan, so when several objects share an ID the earliest in the list answers.
IFenDrawObject* FindById(const DrawList& list, int id)
{
    for (const DrawEntry& entry : list)
        if (entry.object->GetCtlID() == id) return entry.object;
    return nullptr;
}

}  // namespace

// Deletes only the owned objects; objects handed in with AddDrawObject outlive the scriptor.
CFenDrawScriptor::~CFenDrawScriptor() { ResetScript(nullptr); }

int CFenDrawScriptor::SetScript(const char* script)
{
    // The old objects go before parsing, so a rejected script still leaves the old list released.
    ResetScript(nullptr);
    return ParsingScript(&m_list, script);
}

int CFenDrawScriptor::AddScript(const char* format, ...)
{
    // Zero-filled, so the text is terminated even when formatting writes nothing; a null format is
    // formatted as empty.
    char text[1025] = {};  // wvsprintf writes at most 1024 bytes and its end
    va_list arguments;
    va_start(arguments, format);
    wvsprintfA(text, format ? format : "", arguments);
    va_end(arguments);
    // Appends to the current list without resetting it.
    return ParsingScript(&m_list, text);
}

void CFenDrawScriptor::ReleaseList(DrawList& list)
{
    // Taken out first: an object's destructor must not see a list that still names it.
    DrawList entries;
    entries.swap(list);
    // An owned entry is deleted only when its type is one of the script keywords; every other
    // entry is just dropped from the list.
    for (DrawEntry& entry : entries)
        if (entry.owned && draw::KindOfKeyword(entry.object->GetObjectType())) delete entry.object;
}

void CFenDrawScriptor::ResetScript(DrawList* list) { ReleaseList(list ? *list : m_list); }

int CFenDrawScriptor::AddDrawObject(IFenDrawObject* object)
{
    if (!object) return 0;
    // Stored as not owned, so the caller must keep the object alive for as long as it is listed.
    m_list.push_back(DrawEntry{object, 0});
    return 1;
}

void CFenDrawScriptor::MakeReady(HWND owner) { MakeReady(owner, &m_list); }

void CFenDrawScriptor::MakeReady(HWND owner, DrawList* list)
{
    for (DrawEntry& entry : *list) entry.object->MakeReady(owner);
}

void CFenDrawScriptor::Draw(HDC dc, int x, int y) { DrawScriptObject(dc, &m_list, x, y); }

void CFenDrawScriptor::DrawScriptObject(HDC dc, DrawList* list, int x, int y)
{
    // Objects paint in list order, so later ones land over earlier ones; all of them get the same
    // offset.
    for (DrawEntry& entry : *list) entry.object->Draw(dc, x, y);
}

bool CFenDrawScriptor::MousePushed(POINT point)
{
    // Presses ignore the lock: the first object that accepts the press wins.
    for (DrawEntry& entry : m_list)
        if (entry.object->MousePushed(point)) return true;
    return false;
}

bool CFenDrawScriptor::MouseMoved(POINT point)
{
    // While the lock is held, the holder gets every move, even outside its own area; its answer is
    // ignored and the list is not consulted.
    if (IFenDrawObject* locked = IFenDrawObject::GetMouseLockedObject()) {
        locked->MouseMoved(point);
        return true;
    }
    for (DrawEntry& entry : m_list)
        if (entry.object->MouseMoved(point)) return true;
    return false;
}

bool CFenDrawScriptor::MouseReleased(POINT point)
{
    if (IFenDrawObject* locked = IFenDrawObject::GetMouseLockedObject()) {
        locked->MouseReleased(point);
        return true;
    }
    for (DrawEntry& entry : m_list)
        if (entry.object->MouseReleased(point)) return true;
    return false;
}

bool CFenDrawScriptor::PtInRange(POINT point)
{
    for (DrawEntry& entry : m_list)
        if (entry.object->PtInRange(point)) return true;
    return false;
}

bool CFenDrawScriptor::ButtonInPt(POINT point)
{
    // With a lock held, the answer is whether the point is over the holder, whatever its type.
    if (IFenDrawObject* locked = IFenDrawObject::GetMouseLockedObject()) return locked->PtInRange(point);
    for (DrawEntry& entry : m_list)
        if (IsButton(entry.object) && entry.object->PtInRange(point)) return true;
    return false;
}

int CFenDrawScriptor::GetValue(int id, const char* name)
{
    IFenDrawObject* object = FindById(m_list, id);
    // A 0 for an unknown ID looks the same as a stored 0.
    return object ? object->GetValue(name) : 0;
}

void CFenDrawScriptor::SetValue(int id, const char* name, int value)
{
    // An unknown ID is ignored.
    if (IFenDrawObject* object = FindById(m_list, id)) object->SetValue(name, value);
}

int CFenDrawScriptor::DrawScript(HWND owner, HDC dc, int x, int y, const char* script)
{
    // The list is local, so its objects live for this one paint only and are released whatever the
    // parse result; objects parsed before a rejected line still paint.
    DrawList list;
    const int result = ParsingScript(&list, script);
    MakeReady(owner, &list);
    DrawScriptObject(dc, &list, x, y);
    ReleaseList(list);
    return result;
}

int CFenDrawScriptor::ParsingScript(DrawList* list, const char* script)
{
    // A null script counts as success and adds nothing.
    if (!script) return 1;
    // Each line comes back as mutable text; returning false ends the parse, and the objects of
    // earlier lines stay in the list.
    return draw::ParseScript(script, [list](draw::Kind, std::string& line) {
        return ParsingScriptLine(list, line.data()) != 0;
    });
}

int CFenDrawScriptor::ParsingScriptLine(DrawList* list, char* line)
{
    draw::Kind kind = draw::Kind::Box;
    switch (draw::ClassifyLine(line ? line : "", kind)) {
    case draw::LineVerdict::Ignore: return 1;
    case draw::LineVerdict::Reject: return 0;
    case draw::LineVerdict::Create: break;
    }
    std::unique_ptr<IFenDrawObject> object = NewObject(kind);
    // If the object's own parse rejects the line, the unique_ptr frees it, so nothing half-built
    // reaches the list.
    if (!object || !object->ParsingScriptLine(line, 0)) return 0;
    // Ownership passes to the list only after a successful parse; the entry is marked owned so
    // ReleaseList deletes it.
    list->push_back(DrawEntry{object.release(), 1});
    return 1;
}

int CFenDrawScriptor::FindType(const char* line, std::string& type)
{
    std::string_view keyword;
    // Also 0 for a null line; type is left untouched whenever 0 is returned.
    if (!line || !draw::FindKeyword(line, keyword)) return 0;
    type = keyword;
    return 1;
}
