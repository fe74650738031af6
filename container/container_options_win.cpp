// How the main dialog takes its defaults and applies the user's options to itself.
#include <cstdlib>
#include <cstring>

#include "common/global_info.h"
#include "container/container_dlg.h"
#include "framework/cp949.h"
#include "util/utility_lib.h"

namespace {

const char* const kRunKey = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";

}  // namespace

// Loads the default configuration, then reads its values back. It returns false when the load
// answers "fail" or when MainComponentPos has no comma. By then m_configVersion and m_containerPos
// are already set, while m_mainComponentPos, m_pinned and m_alwaysOnTop keep their earlier values.
bool CContainerDlg::LoadContainerDefaults()
{
    CKSMPParser load("CONTAINER_DLG", "OPTION_MANAGER", "load_container_definfo");
    load.SetString("config_type", "CONTAINER_DEFAULT_INFO");
    Execute(&load, 1);
    // Only an explicit "fail" stops here; any other answer, an empty one included, goes on to the
    // read.
    if (load.GetReturnString() == "fail") return false;

    CKSMPParser get("CONTAINER_DLG", "OPTION_MANAGER", "get_container_definfo");
    Execute(&get, 1);
    m_configVersion = get.GetString("ConfigVersion");
    // The default is a point, not a centred window: on a 1920x1080 screen it is {960, 270}.
    // LastXPos and LastYPos may replace it later in ApplyUserOptions.
    m_containerPos = {GetSystemMetrics(SM_CXSCREEN) / 2, GetSystemMetrics(SM_CYSCREEN) / 4};
    const std::string position = get.GetString("MainComponentPos");
    const std::size_t comma = position.find(',');
    if (comma == std::string::npos) return false;
    // "120,45" gives {120, 45}; a part that is not a number becomes 0 through atoi.
    m_mainComponentPos = {atoi(position.substr(0, comma).c_str()), atoi(position.substr(comma + 1).c_str())};
    m_pinned = get.GetInt("IsPinDown") == 1;
    m_alwaysOnTop = get.GetInt("AlwaysOnTop") == 1;
    return true;
}

// Rereads and reapplies every option on each call. Unlike the defaults, only an explicit "success"
// lets it go on.
bool CContainerDlg::ApplyUserOptions()
{
    CKSMPParser load("CONTAINER_DLG", "OPTION_MANAGER", "load_option");
    load.SetString("config_type", "USER_SETTING_OPTION_INFO");
    Execute(&load, 1);
    if (load.GetReturnString() != "success") return false;

    CKSMPParser get("CONTAINER_DLG", "OPTION_MANAGER", "get_opt_data");
    // Each name is asked for with "get", and its value comes back in the same parser that the
    // reads below use.
    for (const char* name : {"AlwaysOnTop", "AutoStart", "TransparentUsage", "TransparentValue", "LastXPos", "LastYPos"})
        get.SetString(name, "get");
    Execute(&get, 1);

    const int top = get.GetInt("AlwaysOnTop");
    // A value other than 0 or 1 keeps the current setting, but the z-order below is applied in
    // either case.
    if (top == 0 || top == 1) m_alwaysOnTop = top == 1;
    SetWindowPos(Hwnd(), m_alwaysOnTop ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);

    // The Run value is written or deleted on every call, so the startup entry always follows the
    // option.
    if (get.GetInt("AutoStart") == 1) {
        std::string module;
        theGlobal.GetDirectory("MODULE", module);
        // Quoted: in a folder with a space in its name, Windows would otherwise try the path up
        // to the space first (a "C:\\Program.exe" would start instead) and the launcher would
        // get the rest of the path as its command line.
        const std::string command = "\"" + module + "\\Kelvara.exe\" ksmp:////CMDLINE?CMD_R:1=2";
        CUtilityLib::WriteRegistry(HKEY_CURRENT_USER, kRunKey, "Kelvara", command.c_str());
    } else {
        CUtilityLib::DeleteRegistryValue(HKEY_CURRENT_USER, kRunKey, "Kelvara");
    }

    if (get.GetInt("TransparentUsage") == 1) {
        m_transparent = true;
        m_transparentValue = get.GetInt("TransparentValue");
        theGlobal.SetTransparent(Hwnd(), m_transparentValue);
    } else {
        m_transparent = false;
        theGlobal.SetTransparent(Hwnd(), 100);
    }

    const int x = get.GetInt("LastXPos");
    const int y = get.GetInt("LastYPos");
    // Both coordinates must be set: (-1, 300) keeps the whole default position, not just x.
    if (x != -1 && y != -1) m_containerPos = {x, y};
    return true;
}
