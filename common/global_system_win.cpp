// Directories, server addresses and translucency of theGlobal.
#include "common/global_info.h"

#include "framework/cp949.h"
#include "framework/window.h"

// Only the names MODULE and IMAGES are accepted, with case ignored, and both come from the folder
// of this module's file: for "C:\App\Run.exe", MODULE gives "C:\App" and IMAGES gives
// "C:\App\Images".
bool CGlobalInfo::GetDirectory(const char* name, std::string& out)
{
    if (!name) return false;
    const bool module = fw::EqualsNoCase(name, "MODULE");
    const bool images = fw::EqualsNoCase(name, "IMAGES");
    if (!module && !images) return false;
    char path[MAX_PATH + 1] = {};
    const DWORD n = GetModuleFileNameA(fw::Window::ModuleInstance(), path, MAX_PATH);
    // A count equal to MAX_PATH means the path was cut short, so it is refused rather than used
    // truncated.
    if (n == 0 || n >= MAX_PATH) return false;
    std::string folder(path, n);
    const std::size_t slash = folder.rfind('\\');
    if (slash == std::string::npos) return false;
    folder.resize(slash);
    out = images ? folder + "\\Images" : folder;
    return true;
}

// Reads Host and Port from the section named name in the SERVER_INFO store; host and port change
// only on success. For example, " 8080 " gives 8080, while "70000", "+80" and "0" are refused.
bool CGlobalInfo::GetServerInfo(const char* name, std::string& host, std::uint16_t& port)
{
    std::string text;
    if (!name || !*name || !GetPrivateString(name, "Host", "", text, "SERVER_INFO")) return false;
    const std::string_view trimmed = fw::Trim(text);
    if (trimmed.empty()) return false;
    std::string portText;
    GetPrivateString(name, "Port", "", portText, "SERVER_INFO");
    const std::string_view digits = fw::Trim(portText);
    // At most five digits keeps the sum below overflow before the range check; 99999 still fails
    // the check against 65535.
    if (digits.empty() || digits.size() > 5) return false;
    unsigned value = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + static_cast<unsigned>(c - '0');
    }
    if (value == 0 || value > 65535) return false;
    host.assign(trimmed);
    port = static_cast<std::uint16_t>(value);
    return true;
}

bool CGlobalInfo::SetTransparent(HWND window, int percent)
{
    if (!IsWindow(window)) return false;
    const LONG_PTR style = GetWindowLongPtrA(window, GWL_EXSTYLE);
    // At 100 or more the layered style is removed, so the window is drawn opaque again; the redraw
    // repaints it and its children.
    if (percent >= 100) {
        if (style & WS_EX_LAYERED) SetWindowLongPtrA(window, GWL_EXSTYLE, style & ~WS_EX_LAYERED);
        RedrawWindow(window, nullptr, nullptr, RDW_ERASE | RDW_INVALIDATE | RDW_FRAME | RDW_ALLCHILDREN);
        return true;
    }
    if (percent < 0) percent = 0;
    if (!(style & WS_EX_LAYERED)) SetWindowLongPtrA(window, GWL_EXSTYLE, style | WS_EX_LAYERED);
    // Percent maps to alpha by integer division: 50 gives 127 and 0 gives 0, fully transparent,
    // which is also where negative values end up.
    return SetLayeredWindowAttributes(window, 0, static_cast<BYTE>(percent * 255 / 100), LWA_ALPHA) != FALSE;
}
