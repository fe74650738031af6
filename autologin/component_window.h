// CKelvaraCompDlg ("KELVARA_COMP"): the component's panel inside the container. A skinned child
// dialog with the site tree, image buttons and two sizes (open panel, collapsed bar); it owns the
// data manager, the browser watcher and the pipe server of the browsers' extension, turns the tree's actions into data manager requests,
// opens sites, and forwards menu choices to the container ("CONTAINER_DLG").
#pragma once

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "autologin/component_window_layout.h"
#include "autologin/site_tree.h"
#include "draw/fen_draw_scriptor.h"
#include "protocol/ksmp_command_handler.h"
#include "util/my_tool_tip_ctrl.h"
#include "util/resize_dlg.h"

class CAutoLoginDataMgr;
class CBrowserWatcher;
class CMenuCommandList;

namespace autologin {
struct TreeActionBlock;
class BrowserPipeServer;
}

class CKelvaraCompDlg : public CResizeDlg, public CKSMPCommandHandler {
public:
    // Posted to itself at start: show the tree's first root item.
    static constexpr UINT kShowFirstItem = 3224;
    // Posted to itself by the first list load, once the panel shows it: what the user does not
    // see at once (the tooltip, the browsers' pipe, the browser watcher's connection to the shell
    // and its full scan, the first-run question) comes after the panel is painted.
    static constexpr UINT kAfterFirstList = WM_APP + 72;

    enum Mode { kOpen = 0, kCollapsed = 1 };
    enum class OpenMode { kPlain, kBrowser, kDoubleClick };

    CKelvaraCompDlg();
    ~CKelvaraCompDlg() override;

    // Creates the window as a child of the container at (x, y) and shows it. The object lives as
    // long as its window and deletes itself when the window goes.
    bool CreateComponent(HWND parent, int x, int y);

    int OnExecute(CKSMPParser* message) override;

protected:
    bool OnInitDialog() override;
    bool OnCommand(int id, int code, HWND control) override;
    // Enter and Escape belong to the tree and its edit box: the panel never closes by them.
    void OnOK() override {}
    void OnCancel() override {}
    INT_PTR DialogProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnFinalMessage() noexcept override;

private:
    // component_window_win.cpp: start, commands, destruction.
    void Start();
    void BuildTree();
    void OnListLoaded();
    void OnAfterFirstList();
    void AskFirstRun();
    void AddNewGroup(const std::string& name);
    void OnDestroy();
    // A request from "KELVARA_COMP" to receiver with the given fields; the answer stays in it.
    CKSMPParser Ask(const char* receiver, const char* command,
                    std::initializer_list<std::pair<const char*, std::string>> fields = {});
    void TellContainer(const char* command);
    void TellContainerAt(const char* command);

    // component_window_layout_win.cpp: layout, painting, mouse, grips.
    DWORD Layout(int mode, bool saveSize, bool notify);
    void LayOutCollapsed();
    autologin::PanelSize LayOutOpen(bool saveSize);
    void SaveOpenSize(autologin::PanelSize size);
    void PlaceTree();
    void Paint();
    bool OnMouse(UINT message, POINT point);
    bool OnSetCursor();
    void OnSize();
    void OnDisplayChange();
    void ToggleMode();
    void NotifySize(autologin::PanelSize size);
    void AddButtonTip(int id, const char* text, int x, int y, int width, int height);
    void RemoveButtonTips();
    // The tooltip is made once the first list is shown, or when the mouse comes over the panel
    // before that, with the tips of the layout then shown.
    void EnsureToolTip();
    CFenDrawScriptor& Buttons() { return m_mode == kOpen ? m_openButtons : m_closedButtons; }
    CFenDrawScriptor& Body() { return m_mode == kOpen ? m_openBody : m_closedBar; }

    // component_window_actions_win.cpp: the tree's actions, menus, buttons, dialogs, opening sites.
    LRESULT OnTreeAction(int action, const autologin::TreeActionBlock& block);
    bool RenameGroup(const autologin::TreeActionBlock& block);
    bool AddGroup(const autologin::TreeActionBlock& block);
    bool DeleteGroup(const std::string& name);
    bool DescribeEntry(const autologin::TreeActionBlock& block);
    bool MoveEntry(const autologin::TreeActionBlock& block);
    bool DeleteEntry(const std::string& url, const std::string& description);
    void OnButton(int id);
    void OnMenuCommand(int id);
    void ShowPopup(int index);
    void NewGroup();
    void OpenAddDialog();
    void OpenChangeDialog();
    void OpenUrl(const std::string& url, OpenMode mode);
    void OpenInBrowser(const std::string& address);
    // The group an entry is filed in, as the data manager has it (the default group for none).
    std::string GroupOfEntry(const std::string& url);

    // component_window_favorites_win.cpp: the container's favourites menu.
    void FillFavoriteMenu(CMenuCommandList& list, HMENU menu);

    HWND m_container = nullptr;
    bool m_selfOwned = false;  // deleted with its window once created
    bool m_started = false;
    std::unique_ptr<CBrowserWatcher> m_watcher;
    std::unique_ptr<CAutoLoginDataMgr> m_manager;
    // Answers the browser extension's host; it stops before the manager goes.
    std::unique_ptr<autologin::BrowserPipeServer> m_browserPipe;
    CTreeCtrlEx m_tree;
    HBRUSH m_statusBrush = nullptr;
    CMyToolTipCtrl m_toolTip;
    struct ButtonTip {
        UINT id;
        const char* text;
        RECT rect;
    };
    // The tips of the current layout's buttons.
    std::vector<ButtonTip> m_tips;
    CFenDrawScriptor m_openButtons;
    CFenDrawScriptor m_openBody;
    CFenDrawScriptor m_closedButtons;
    CFenDrawScriptor m_closedBar;
    int m_mode = kCollapsed;
    int m_pendingMode = -1;
    // The watcher's connection to the shell: waits for the first list, then posted, then made.
    enum class ShellStep { kWaiting, kPosted, kConnected };
    ShellStep m_shellStep = ShellStep::kWaiting;
    // The size the scripts were last laid out for.
    autologin::PanelSize m_laidOutSize{};
    HACCEL m_accelerators = nullptr;
    HHOOK m_keyHook = nullptr;
    std::string m_browser;

    autologin::PanelGrips m_grips;
    autologin::Grip m_dragGrip = autologin::Grip::kNone;
    POINT m_dragStart{};
    autologin::PanelSize m_dragStartSize;
};
