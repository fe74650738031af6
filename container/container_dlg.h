// CContainerDlg: the container's main dialog, a tool window without a taskbar button that lives
// in the notification area, answers "CONTAINER_DLG" on the bus and owns the option manager.
#pragma once

#include <winsock2.h>
#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "container/component_list.h"
#include "container/login_dlg.h"
#include "container/option_manager.h"
#include "framework/dialog.h"
#include "framework/handle.h"
#include "framework/menu.h"
#include "protocol/ksmp_command_handler.h"

// Window messages of the container and its components.
constexpr UINT WM_COMPONENT_CLOSED = 8334;
constexpr UINT WM_COMPONENT_RESIZED = 8434;
constexpr UINT WM_SHOW_LOGIN = 8534;
constexpr UINT WM_TRAYICON_NOTIFY = 8634;
constexpr UINT WM_MENU_FOCUS = 8734;
constexpr UINT WM_CLOSE_POPUP_MENU = 3144;
constexpr UINT WM_SHOW_FAVORITE_MENU = 3145;
constexpr UINT WM_TASKBAR_RBUTTON = 787;
constexpr UINT kTrayIconId = 1711;

// The running-instance record: the main dialog's window handle as decimal text.
constexpr const char* kAppHandlesKey = "Software\\Microsoft\\Windows\\CurrentVersion\\AppHandles";

class CMenuCommandList;

class CContainerDlg : public fw::Dialog, public CKSMPCommandHandler {
public:
    CContainerDlg();
    ~CContainerDlg() override;

    int OnExecute(CKSMPParser* message) override;

    bool SignedIn() const { return m_signedIn; }
    CLoginDlg* LoginDialog() const { return m_loginDlg.get(); }
    POINT ContainerPosition() const { return m_containerPos; }
    POINT LastMovedPosition() const { return m_lastMovedPos; }
    bool AlwaysOnTop() const { return m_alwaysOnTop; }
    const std::vector<ComponentInfo>& Components() const { return m_components; }
    int TrayIconId() const { return m_trayIconId; }
    const std::string& TrayTip() const { return m_trayTip; }
    bool MenuShowing() const { return m_menuShowing; }

protected:
    bool OnInitDialog() override;
    bool OnCommand(int id, int code, HWND control) override;
    INT_PTR DialogProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    // SetWindowPos flags that hide or show a window where it is, keeping the activation and the
    // z-order, its erasing left to the next paint.
    static constexpr UINT kInPlace = SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_DEFERERASE;

    // Container defaults and user options (the option manager's records applied to this window).
    bool LoadContainerDefaults();
    bool ApplyUserOptions();
    void OnDestroy();
    void EraseBackground(HDC dc);
    void OnWindowPosChanging(WINDOWPOS& pos);

    // The components (container_components_win.cpp).
    int StartComponents();
    int StartMainComponent();
    void LayOutSecondaryComponents();
    void OnComponentResized(int width, int height, HWND component);
    void GetComponentInfo(CKSMPParser& message) const;
    void SetComponentInfo(CKSMPParser& message);
    void SaveComponentSettings();
    // Closes the component windows, which ends the program; restart asks for a new instance.
    void CloseComponents(bool restart, const std::string& restartMessage);

    // The tray icon and the menus (container_tray_win.cpp).
    bool NotifyTray(DWORD action, bool withMessage);
    bool AddTrayIcon();
    void DeleteTrayIcon();
    void SetTrayIcon(int iconId, const std::string& tip);
    void OnTaskbarCreated();
    void OnTrayNotify(WPARAM id, LPARAM event);
    bool OnTimer(UINT_PTR id);
    static POINT MenuPoint(int x, int y);
    void FillFavorites(CMenuCommandList& list, HMENU menu);
    void ShowSystemMenu(POINT at);
    void ShowFavoriteMenu(POINT at);
    void RunMenu(const fw::Menu& menu, CMenuCommandList& list, POINT at);
    void OnMenuFocus();
    void ClosePopupMenu();
    static void BringToForeground(HWND window);

    HICON m_appIcon = nullptr;  // shared resource icon: not destroyed
    int m_trayIconId = 0;
    std::string m_trayTip = "Kelvara";
    COptionManager m_optionManager;
    std::unique_ptr<CLoginDlg> m_loginDlg;

    std::string m_configVersion;
    POINT m_mainComponentPos{0, 0};
    bool m_pinned = false;
    bool m_alwaysOnTop = false;
    bool m_transparent = false;
    int m_transparentValue = 100;
    POINT m_containerPos{0, 0};
    POINT m_lastMovedPos{0, 0};
    std::vector<ComponentInfo> m_components;
    int m_mainComponentHeight = 0;
    int m_totalHeight = 0;
    bool m_signedIn = false;
    bool m_menuShowing = false;
    RECT m_lastErased{0, 0, 0, 0};
    UINT m_taskbarCreated = 0;
    HHOOK m_keyFilter = nullptr;
};
