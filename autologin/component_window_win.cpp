// The component window's start, its bus commands, the tree rebuilt from the data manager, the
// first-run question and its end.
#include "autologin/component_window.h"

#include <algorithm>
#include <vector>

#include "autologin/autologin_data_mgr.h"
#include "autologin/browser_pipe_server.h"
#include "autologin/browser_watcher.h"
#include "autologin/component_window_resource.h"
#include "common/global_info.h"
#include "container/container_dlg.h"
#include "container/dialog_colors.h"
#include "container/menu_command_list.h"
#include "framework/cp949.h"
#include "framework/message_box.h"
#include "framework/window.h"
#include "util/utility_lib.h"

namespace {

// Name of the settings store used with theGlobal's private-int calls: the panel's mode is read
// from it in Start and written back in OnDestroy, under section "Status", key "Collaped".
constexpr const char* kSettingsStore = "USER_SETTING_KELVARACOMP_INFO";
// Registry key under HKEY_CURRENT_USER whose "FirstRun" value decides in AskFirstRun whether the
// import question is shown.
constexpr const char* kProgramKey = "Software\\Kelvara\\Kelvara";

// The component's accelerators reach it from whatever loop runs the thread (the container's
// modal dialog loop, or a plain one): keys for the panel or its children are translated here.
struct PanelKeys {
    // The component dialog whose keys this entry handles; OnDestroy finds its entry by this
    // handle.
    HWND panel;
    // Loaded in Start; OnDestroy erases the entry before destroying the table, so the hook never
    // translates with a destroyed table.
    HACCEL table;
};
// A function-local static, so the list exists by the first hook call; Start appends to it and
// OnDestroy erases from it.
std::vector<PanelKeys>& Panels()
{
    static std::vector<PanelKeys> panels;
    return panels;
}

// Runs for each message the thread's loop retrieves. Only messages removed from the queue
// (PM_REMOVE) are looked at, so a message that is peeked and left in the queue is not translated
// twice.
LRESULT CALLBACK TranslatePanelKeys(int code, WPARAM wParam, LPARAM lParam) noexcept
{
    if (code == HC_ACTION && wParam == PM_REMOVE) {
        MSG* msg = reinterpret_cast<MSG*>(lParam);
        if (msg->message == WM_KEYDOWN || msg->message == WM_SYSKEYDOWN) {
            for (const PanelKeys& keys : Panels()) {
                // A key belongs to a panel when it is aimed at the panel itself or any of its
                // descendants; the first panel whose table translates it wins.
                if ((msg->hwnd == keys.panel || IsChild(keys.panel, msg->hwnd)) &&
                    TranslateAcceleratorA(keys.panel, keys.table, msg)) {
                    // Turned into WM_NULL so the loop dispatches nothing: the key already became a
                    // command and is not also delivered as a keystroke.
                    msg->message = WM_NULL;
                    break;
                }
            }
        }
    }
    // Every message is passed on to the other hooks, whether it was translated or not.
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

// A startup failure ends the whole process with code 1 after an unowned error box, so callers
// never see this return.
void Fail(const char* text)
{
    fw::ShowMessage(nullptr, text, "오류", MB_OK | MB_ICONERROR);
    ExitProcess(1);
}

}  // namespace

CKelvaraCompDlg::CKelvaraCompDlg() : CResizeDlg(IDD_KELVARA_COMP, fw::Window::ModuleInstance()) {}

CKelvaraCompDlg::~CKelvaraCompDlg()
{
    // The brush is made in Start, which may not have run, hence the null check.
    if (m_statusBrush) DeleteObject(m_statusBrush);
}

// The container is recorded first because OnDestroy posts WM_COMPONENT_CLOSED to it. m_selfOwned
// is set only after Create succeeds, so a failed creation leaves deletion to the caller, while a
// created window deletes itself in OnFinalMessage. The move uses SWP_NOSIZE, keeping the collapsed
// size Start gave the window.
bool CKelvaraCompDlg::CreateComponent(HWND parent, int x, int y)
{
    m_container = parent;
    if (!Create(parent)) return false;
    m_selfOwned = true;
    SetWindowPos(Hwnd(), nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    ShowWindow(Hwnd(), SW_SHOW);
    return true;
}

void CKelvaraCompDlg::OnFinalMessage() noexcept
{
    // After this, no member may be touched: the object may be gone.
    if (m_selfOwned) delete this;
}

bool CKelvaraCompDlg::OnInitDialog()
{
    CResizeDlg::OnInitDialog();
    Start();
    return false;
}

void CKelvaraCompDlg::Start()
{
    HWND hwnd = Hwnd();
    m_watcher = std::make_unique<CBrowserWatcher>();
    // Connect::kLater defers the watcher's shell connection until OnAfterFirstList calls
    // ConnectToShell.
    if (!m_watcher->CreateWatcher(hwnd, CBrowserWatcher::Connect::kLater)) Fail("WebBrowserEvent 생성 실패.");
    m_manager = std::make_unique<CAutoLoginDataMgr>();
    if (!m_manager->CreateManager()) Fail("URL 정보 manager 생성 실패.");
    // The list is asked for first: it travels while the rest of the window is made, and its
    // answer is taken from the message loop once this start is over.
    m_pendingMode = theGlobal.GetPrivateInt("Status", "Collaped", kOpen, kSettingsStore) == kCollapsed ? kCollapsed : kOpen;
    // The answer comes back as "res_autologin" through OnExecute; a "network_error" sends this
    // same request again.
    Ask("ATLN_DATA_MGR", "init_mgr");

    m_tree.Attach(GetItem(IDC_SITE_TREE));
    m_statusBrush = CreateSolidBrush(0xE0E0E0);
    SetWindowTextA(hwnd, "Kelvara Component");
    SetHandlerName("KELVARA_COMP");
    // The window always starts collapsed; the saved mode is applied only once the list has
    // arrived.
    m_started = true;
    Layout(kCollapsed, false, false);
    SetWindowPos(hwnd, nullptr, 0, 0, autologin::kCollapsedWidth, autologin::kCollapsedHeight,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    // Posted, so the first tree item is scrolled into view only after Start returns and the
    // messages ahead of it are handled.
    PostMessageA(hwnd, kShowFirstItem, 0, 0);
    m_accelerators = LoadAcceleratorsA(fw::Window::ModuleInstance(), MAKEINTRESOURCEA(IDR_COMP_ACCEL));
    // The hook and the panel entry exist only when the table loaded; OnDestroy undoes both.
    if (m_accelerators) {
        Panels().push_back({hwnd, m_accelerators});
        m_keyHook = SetWindowsHookExA(WH_GETMESSAGE, &TranslatePanelKeys, nullptr, GetCurrentThreadId());
    }
    CUtilityLib::GetExplorePathName(m_browser);
}

// Each field goes in as a string. The same message is returned, and callers read the receiver's
// answer from it, as BuildTree does with GetReturnInt and GetString.
CKSMPParser CKelvaraCompDlg::Ask(const char* receiver, const char* command,
                                 std::initializer_list<std::pair<const char*, std::string>> fields)
{
    CKSMPParser message("KELVARA_COMP", receiver, command);
    for (const auto& [name, value] : fields) message.SetString(name, value.c_str());
    Execute(&message, 1);
    return message;
}

void CKelvaraCompDlg::TellContainer(const char* command) { Ask("CONTAINER_DLG", command); }

void CKelvaraCompDlg::TellContainerAt(const char* command)
{
    // The client point at the left edge just below the top strip, turned into screen coordinates,
    // so the container gets a position it can use directly.
    POINT point{0, autologin::kTopStripHeight};
    ClientToScreen(Hwnd(), &point);
    CKSMPParser message("KELVARA_COMP", "CONTAINER_DLG", command);
    message.SetInt("PointX", point.x);
    message.SetInt("PointY", point.y);
    Execute(&message, 1);
}

int CKelvaraCompDlg::OnExecute(CKSMPParser* message)
{
    // Senders write commands in any case.
    const std::string command = fw::ToLower(message->GetCommand());
    if (command == "res_autologin") {
        OnListLoaded();
    } else if (command == "reload_tree") {
        BuildTree();
    } else if (command == "network_error") {
        Ask("ATLN_DATA_MGR", "init_mgr");
    } else if (command == "reconnecttoshell") {
        // Accepted: the watcher keeps its own connection to the shell.
    } else if (command == "addurl") {
        OpenAddDialog();
    } else if (command == "gourl") {
        OpenUrl(message->GetString("url"), OpenMode::kDoubleClick);
    } else if (command == "add_new_group") {
        AddNewGroup(message->GetString("group_name"));
    } else {
        // Unknown commands report 0; each handled one reports 1.
        return 0;
    }
    return 1;
}

void CKelvaraCompDlg::BuildTree()
{
    HWND tree = m_tree.Hwnd();
    ShowWindow(tree, SW_HIDE);
    // group_list answers with a count and the names by index. get_info_by_group answers per entry
    // with fields keyed by index: entry 2 is read from "2_url", "2_desc" and "2_userid". An entry
    // counts as having a login when its user id is not empty.
    CKSMPParser groups = Ask("atln_data_mgr", "group_list");
    const int groupCount = groups.GetReturnInt();
    std::vector<autologin::TreeFillGroup> list;
    // A negative count reserves nothing and runs no loop, leaving an empty list.
    list.reserve(static_cast<std::size_t>(std::max(groupCount, 0)));
    for (int i = 0; i < groupCount; ++i) {
        autologin::TreeFillGroup& group = list.emplace_back();
        group.name = groups.GetString(i);
        CKSMPParser entries = Ask("atln_data_mgr", "get_info_by_group", {{"group_name", group.name}});
        const int entryCount = entries.GetReturnInt();
        group.entries.reserve(static_cast<std::size_t>(std::max(entryCount, 0)));
        for (int k = 0; k < entryCount; ++k) {
            const std::string prefix = std::to_string(k) + "_";
            group.entries.push_back({entries.GetString(prefix + "url"), entries.GetString(prefix + "desc"),
                                     *entries.GetString(prefix + "userid") != '\0'});
        }
    }
    m_tree.Fill(std::move(list));
    // The tree stays hidden while collapsed; only the open mode shows it again.
    if (m_mode == kOpen) ShowWindow(tree, SW_SHOW);
}

void CKelvaraCompDlg::OnListLoaded()
{
    BuildTree();
    // m_shellStep moves from kWaiting to kPosted to kConnected. On the first list, kAfterFirstList
    // is posted once; kPosted keeps a second list that arrives before it is handled from posting
    // again. Once connected, each list rescans the browsers and calls AskFirstRun, which returns
    // early after the question has been answered.
    const bool connected = m_shellStep == ShellStep::kConnected;
    if (connected && m_watcher) m_watcher->FullScan();
    if (m_pendingMode != -1) {
        const int mode = m_pendingMode;
        // The pending mode is cleared before Layout, so it is applied only once, and OnDestroy
        // then saves m_mode instead.
        m_pendingMode = -1;
        Layout(mode, false, true);
    }
    if (connected) {
        AskFirstRun();
    } else if (m_shellStep == ShellStep::kWaiting) {
        m_shellStep = ShellStep::kPosted;
        PostMessageA(Hwnd(), kAfterFirstList, 0, 0);
    }
}

void CKelvaraCompDlg::OnAfterFirstList()
{
    // The panel is painted first: what follows takes a while, and a question may wait for the user.
    RedrawWindow(GetAncestor(Hwnd(), GA_ROOT), nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    EnsureToolTip();
    // From here on, lists take the connected path in OnListLoaded.
    m_shellStep = ShellStep::kConnected;
    // Without the pipe (another component of this user holds it) Chrome and Edge are not filled;
    // the panel and Internet Explorer work as before. Before the first list there was nothing
    // to answer the browsers with.
    m_browserPipe = std::make_unique<autologin::BrowserPipeServer>();
    m_browserPipe->Start();
    if (m_watcher) {
        m_watcher->ConnectToShell();
        m_watcher->FullScan();
    }
    AskFirstRun();
}

void CKelvaraCompDlg::AskFirstRun()
{
    int firstRun = 0;
    // Only a stored nonzero value skips the question; a missing value or 0 asks it.
    if (CUtilityLib::ReadRegistry(HKEY_CURRENT_USER, kProgramKey, "FirstRun", firstRun, 0) && firstRun != 0) return;
    const int answer = fw::ShowMessage(Hwnd(),
                                       "Internet Explorer의 즐겨찾기 정보를 Kelvara로 가져오시겠습니까?\n\n"
                                       "취소할 경우 환경설정에서 다시 가져올 수 있습니다.",
                                       "Kelvara", MB_YESNO | MB_ICONQUESTION);
    // Written before the import: a refused upload reloads the list, which must not ask again.
    CUtilityLib::WriteRegistry(HKEY_CURRENT_USER, kProgramKey, "FirstRun", 1);
    if (answer == IDYES) Ask("atln_data_mgr", "get_ie_favorite");
}

void CKelvaraCompDlg::AddNewGroup(const std::string& name)
{
    // Empty names are ignored. The tree gets the group before the data manager is told.
    if (name.empty()) return;
    m_tree.AddGroup(name, true);
    Ask("atln_data_mgr", "add_group", {{"group_name", name}});
}

bool CKelvaraCompDlg::OnCommand(int id, int code, HWND control)
{
    // Menu items (code 0) and accelerators (code 1); the panel's controls send it nothing to do.
    if (control || (code != 0 && code != 1)) return false;
    // Control notifications and other codes return false, so they are left unhandled here.
    OnMenuCommand(id);
    return true;
}

INT_PTR CKelvaraCompDlg::DialogProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_PAINT:
        Paint();
        return TRUE;
    case WM_ERASEBKGND:
        // Erasing is reported as done, and Paint draws the whole background.
        return SetResult(1);
    case WM_SIZE:
        OnSize();
        return TRUE;
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONUP:
        // The coordinates are cast through short so that points left of or above the client area,
        // seen while the mouse is captured, come out negative.
        return OnMouse(message, POINT{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))}) ? TRUE
                                                                                                                 : FALSE;
    case WM_CAPTURECHANGED:
        // A drag ends whenever the capture is lost, not only on button-up.
        m_dragGrip = autologin::Grip::kNone;
        return FALSE;
    case WM_SETCURSOR:
        // Only the dialog's own client area is handled here; cursors over child controls keep
        // their default.
        if (reinterpret_cast<HWND>(wParam) == Hwnd() && LOWORD(lParam) == HTCLIENT && OnSetCursor())
            return SetResult(TRUE);
        return FALSE;
    case WM_DISPLAYCHANGE:
        OnDisplayChange();
        return TRUE;
    case WM_CTLCOLORSTATIC:
        if (reinterpret_cast<HWND>(lParam) == GetItem(IDC_STATUS_TEXT)) {
            // The text background matches the returned brush, so the status text blends with its
            // box.
            SetBkColor(reinterpret_cast<HDC>(wParam), 0xE0E0E0);
            return reinterpret_cast<INT_PTR>(m_statusBrush);
        }
        return ContainerDialogColors(message, wParam);
    case WM_NOTIFY: {
        LRESULT result = 0;
        if (m_tree.ReflectNotify(*reinterpret_cast<const NMHDR*>(lParam), result)) return SetResult(result);
        return FALSE;
    }
    case WM_DRAWOBJECT_NOTIFY:
        OnButton(static_cast<int>(wParam));
        return TRUE;
    case autologin::kTreeActionMessage:
        return SetResult(
            OnTreeAction(static_cast<int>(wParam), *reinterpret_cast<const autologin::TreeActionBlock*>(lParam)));
    case kShowFirstItem:
        if (HTREEITEM first = m_tree.Root()) m_tree.EnsureVisible(first);
        return TRUE;
    case kAfterFirstList:
        OnAfterFirstList();
        return TRUE;
    case WM_FILL_FAVORITE_MENU:
        FillFavoriteMenu(*reinterpret_cast<CMenuCommandList*>(wParam), reinterpret_cast<HMENU>(lParam));
        return SetResult(0);
    case WM_DESTROY:
        OnDestroy();
        // FALSE lets the default destroy handling run after the cleanup.
        return FALSE;
    default:
        return CResizeDlg::DialogProc(message, wParam, lParam);
    }
}

void CKelvaraCompDlg::OnDestroy()
{
    // Undone in reverse of Start: first the hook, then the panel entry, then the table, so no key
    // is translated with a freed table.
    if (m_keyHook) UnhookWindowsHookEx(m_keyHook);
    m_keyHook = nullptr;
    std::erase_if(Panels(), [this](const PanelKeys& keys) { return keys.panel == Hwnd(); });
    if (m_accelerators) DestroyAcceleratorTable(m_accelerators);
    m_accelerators = nullptr;
    m_watcher.reset();
    // Signing out or a forced log-off ends the window: the browsers get nothing more from here on.
    m_browserPipe.reset();
    m_manager.reset();
    m_tree.DeleteAllItems();
    m_tree.Detach();
    for (CFenDrawScriptor* scriptor : {&m_openButtons, &m_openBody, &m_closedButtons, &m_closedBar})
        scriptor->ResetScript();
    // A panel closed before its list arrived keeps the mode it was to take.
    const int mode = m_pendingMode != -1 ? m_pendingMode : m_mode;
    theGlobal.WritePrivateInt("Status", "Collaped", mode, kSettingsStore);
    // Posted, not sent, so the container handles the close after this destroy has finished; lParam
    // carries the module instance.
    PostMessageA(m_container, WM_COMPONENT_CLOSED, 0, reinterpret_cast<LPARAM>(fw::Window::ModuleInstance()));
}
