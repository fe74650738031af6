// The main dialog hosting the component windows: starting them after the sign-in, stacking the
// secondary ones below the main one, their resizing and closing, the settings page's view of
// them and the user settings written at shutdown.
#include <cstdio>

#include "common/global_info.h"
#include "container/container_dlg.h"
#include "container/container_resource.h"
#include "framework/message_box.h"

namespace {

// The one export of a component library: creates the component's window in the container's
// client area at (x, y) and returns it, or null.
using CreateComponent = HWND(WINAPI*)(HWND parent, int x, int y);

StoreLookup StoreOf(const char* store)
{
    return [store](const std::string& section, const std::string& key, std::string& value) {
        return theGlobal.GetPrivateString(section.c_str(), key.c_str(), "", value, store);
    };
}

HWND WindowOf(const ComponentInfo& info) { return static_cast<HWND>(info.window); }

SIZE ClientSize(HWND window)
{
    RECT client{};
    GetClientRect(window, &client);
    return {client.right, client.bottom};
}

// Loads a component library from the programs' folder; null library or null export on failure.
// Libraries stay loaded until the process ends: their windows' code must outlive any message.
struct LoadedComponent {
    HMODULE library = nullptr;
    CreateComponent create = nullptr;
};

LoadedComponent LoadComponent(const std::string& folder, const std::string& file)
{
    LoadedComponent loaded;
    loaded.library = LoadLibraryA((folder + "\\" + file).c_str());
    if (loaded.library)
        loaded.create = reinterpret_cast<CreateComponent>(
            reinterpret_cast<void*>(GetProcAddress(loaded.library, "Create")));
    return loaded;
}

}  // namespace

int CContainerDlg::StartComponents()
{
    if (!ReadInstalledComponents(StoreOf("INSTALLED_COMPONENT_INFO"), m_components)) {
        m_components.clear();
        fw::ShowMessage(Hwnd(), "Component 초기화에 실패했습니다.", "에러", MB_OK | MB_ICONERROR);
        return -3;
    }
    ApplyUserComponentSettings(StoreOf("USER_SETTING_COMPONENT_INFO"), m_components);
    OrderComponents(m_components);

    const int started = StartMainComponent();
    if (started < 0) {
        fw::ShowMessage(Hwnd(), "Main component의 로드에 실패 했습니다.", "에러", MB_OK | MB_ICONERROR);
        return -4;
    }
    ComponentInfo& main = m_components.front();
    m_mainComponentHeight = main.height;

    CKSMPParser hide("CONTAINER_DLG", "CLIENT_LSIN", "show_login_dlg");
    hide.SetString("show", "false");
    Execute(&hide, 1);

    // A position saved on a larger screen must not leave the container out of sight.
    const int screenWidth = GetSystemMetrics(SM_CXSCREEN);
    const int screenHeight = GetSystemMetrics(SM_CYSCREEN);
    POINT& pos = m_containerPos;
    if (pos.x > screenWidth) pos.x = screenWidth / 2;
    if (pos.x + ClientSize(Hwnd()).cx < 0) pos.x = 0;
    if (pos.y > screenHeight) pos.y = screenHeight / 4;
    if (pos.y + m_mainComponentHeight < 0) pos.y = 0;
    SetWindowPos(Hwnd(), m_alwaysOnTop ? HWND_TOPMOST : HWND_TOP, pos.x, pos.y, main.width, main.height,
                 SWP_SHOWWINDOW | SWP_DEFERERASE);

    LayOutSecondaryComponents();
    return 1;
}

int CContainerDlg::StartMainComponent()
{
    std::string folder;
    if (!theGlobal.GetDirectory("MODULE", folder)) return -4;
    ComponentInfo& main = m_components.front();
    const LoadedComponent loaded = LoadComponent(folder, main.file);
    if (!loaded.library) return -1;
    if (!loaded.create) return -2;
    HWND window = loaded.create(Hwnd(), m_mainComponentPos.x, m_mainComponentPos.y);
    if (!IsWindow(window)) return -3;
    main.window = window;
    const SIZE size = ClientSize(window);
    main.width = size.cx;
    main.height = size.cy;
    return 1;
}

void CContainerDlg::LayOutSecondaryComponents()
{
    if (m_components.empty()) return;
    const ComponentInfo& main = m_components.front();
    int y = m_mainComponentPos.y + main.height;
    m_totalHeight = main.height;
    std::string folder;
    theGlobal.GetDirectory("MODULE", folder);
    for (std::size_t i = 1; i < m_components.size(); ++i) {
        ComponentInfo& info = m_components[i];
        HWND window = WindowOf(info);
        if (info.shown && window) {
            MoveWindow(window, 0, y, info.width, info.height, TRUE);
        } else if (info.shown) {
            const LoadedComponent loaded = LoadComponent(folder, info.file);
            if (!loaded.create) return;  // a broken installation: the later ones are not shown either
            window = loaded.create(Hwnd(), 0, y);
            if (!IsWindow(window)) {
                FreeLibrary(loaded.library);
                continue;
            }
            info.window = window;
            const SIZE size = ClientSize(window);
            info.width = size.cx;
            info.height = size.cy;
        } else {
            if (window) {
                ShowWindow(window, SW_HIDE);
                PostMessageA(window, WM_CLOSE, 0, 0);
                info.window = nullptr;
            }
            continue;
        }
        y += info.height;
        m_totalHeight += info.height;
    }
}

void CContainerDlg::OnComponentResized(int width, int height, HWND component)
{
    // The windows are hidden and shown only to be placed: their erasing waits for the paint.
    ComponentInfo* named = nullptr;
    for (ComponentInfo& info : m_components)
        if (info.window && WindowOf(info) == component) named = &info;
    if (!named) return;
    int total = 0;
    for (ComponentInfo& info : m_components) {
        info.width = width;
        if (&info == named) info.height = height;
        if (info.window) SetWindowPos(WindowOf(info), nullptr, 0, 0, 0, 0, kInPlace | SWP_HIDEWINDOW);
        if (info.shown) total += info.height;
    }
    SetWindowPos(Hwnd(), nullptr, 0, 0, width, total, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_DEFERERASE);
    int y = 0;
    for (ComponentInfo& info : m_components) {
        if (!info.shown || !info.window) continue;
        SetWindowPos(WindowOf(info), nullptr, 0, y, info.width, info.height,
                     SWP_NOZORDER | SWP_NOACTIVATE | SWP_DEFERERASE | SWP_SHOWWINDOW);
        y += info.height;
    }
    m_totalHeight = total;
}

void CContainerDlg::GetComponentInfo(CKSMPParser& message) const
{
    char key[48];
    for (std::size_t i = 1; i < m_components.size(); ++i) {
        const ComponentInfo& info = m_components[i];
        snprintf(key, sizeof key, "component%d_name", static_cast<int>(i));
        message.SetString(key, info.name.c_str());
        snprintf(key, sizeof key, "component%d_show", static_cast<int>(i));
        message.SetInt(key, info.shown ? 1 : 0);
        snprintf(key, sizeof key, "component%d_postype", static_cast<int>(i));
        message.SetInt(key, info.positionKind);
    }
    message.SetReturnInt(static_cast<int>(m_components.size()));
}

void CContainerDlg::SetComponentInfo(CKSMPParser& message)
{
    const int count = message.GetInt("com_count");
    std::vector<ComponentChoice> choices;
    char key[48];
    for (int d = 0; d >= 0 && d < count && d < kMaxComponents; ++d) {
        ComponentChoice choice;
        snprintf(key, sizeof key, "component%d_name", d);
        choice.name = message.GetString(key);
        snprintf(key, sizeof key, "component%d_show", d);
        choice.shown = message.GetInt(key) == 1;
        choices.push_back(std::move(choice));
    }
    if (static_cast<int>(choices.size()) != count || !ApplyComponentChoices(choices, m_components)) {
        message.SetReturnString("fail");
        return;
    }
    LayOutSecondaryComponents();
    message.SetReturnString("success");
}

void CContainerDlg::SaveComponentSettings()
{
    for (const auto& [key, value] : ComponentSettings(m_components))
        theGlobal.WritePrivateString("Component Info.", key.c_str(), value.c_str(), "USER_SETTING_COMPONENT_INFO");
}

void CContainerDlg::CloseComponents(bool restart, const std::string& restartMessage)
{
    for (std::size_t i = 1; i < m_components.size(); ++i)
        if (m_components[i].window) DestroyWindow(WindowOf(m_components[i]));
    if (restart) {
        SetGlobalInt("Restart", 1);
        SetGlobalString("RestartMsg", restartMessage.c_str());
    }
    // The main component's window going away closes the container; without one (none was
    // started, or it failed to start) the container closes itself, or it could not be quit.
    HWND main = m_components.empty() ? nullptr : WindowOf(m_components.front());
    if (main && IsWindow(main))
        DestroyWindow(main);
    else
        PostMessageA(Hwnd(), WM_CLOSE, 0, 0);
}
