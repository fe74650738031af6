// The component window's test fixture.
#include "tests/autologin/component_window_fixture_win.h"

#include <algorithm>
#include <chrono>

#include "autologin/component_window_resource.h"
#include "tests/support/message_pump_win.h"
#include "util/utility_lib.h"

namespace comptest {

namespace {

// Registry key whose FirstRun value SetUp saves and overwrites and TearDown puts back or deletes.
constexpr const char* kProgramKey = "Software\\Kelvara\\Kelvara";
constexpr const char* kHostClass = "KelvaraCompTestHost";

// A function-local static, so HostProc and HostMessages share one list across calls; SetUp clears
// it so each test sees only its own host traffic.
std::vector<HostMessage>& Received()
{
    static std::vector<HostMessage> messages;
    return messages;
}

// The container's side of the messages a component sends its parent: a size request resizes the
// component; a caption press is only noted (it would start a move loop).
LRESULT CALLBACK HostProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept
{
    switch (message) {
    // For this message wParam packs the new width in its low word and the height in its high word,
    // and lParam is the child to resize. For example, wParam 0x02BC0190 moves the child to 0,0 at
    // 400 by 700. The message is recorded before the move.
    case 8434:
        Received().push_back({message, wParam, lParam});
        MoveWindow(reinterpret_cast<HWND>(lParam), 0, 0, LOWORD(wParam), HIWORD(wParam), TRUE);
        return 0;
    // These are recorded and answered with 0 instead of reaching DefWindowProcA, so a caption
    // press never starts the system move loop during a test.
    case 8334:
    case WM_NCLBUTTONDOWN:
    case WM_NCMOUSEMOVE:
        Received().push_back({message, wParam, lParam});
        return 0;
    default:
        return DefWindowProcA(window, message, wParam, lParam);
    }
}

// Stands in for MessageBoxA in the loaded component's imports. Each box is recorded and answered
// from QueuedAnswers in first-in, first-out order; when no answer is queued it falls back to a
// default. For example, flags MB_YESNO | MB_ICONQUESTION have MB_YESNO in the low four bits and
// get IDYES.
int WINAPI RecordBox(HWND owner, LPCSTR text, LPCSTR caption, UINT flags)
{
    // The browser watcher's word that Wine has no list of shell windows; noted with the items
    // its panel's tree showed then.
    if (text && std::string(text) == "Shell Windows interface is not avilable") {
        // The tree is looked up on the owner's parent; a missing or hidden tree is noted as 0
        // items.
        HWND tree = GetDlgItem(GetParent(owner), IDC_SITE_TREE);
        ShellNotices().push_back(
            tree && IsWindowVisible(tree) ? static_cast<int>(SendMessageA(tree, TVM_GETCOUNT, 0, 0)) : 0);
        return IDOK;
    }
    ShownBoxes().push_back({nullptr, text ? text : "", caption ? caption : "", flags});
    // Answers are consumed from the front, so the first queued value answers the first box shown.
    if (!QueuedAnswers().empty()) {
        const int answer = QueuedAnswers().front();
        QueuedAnswers().erase(QueuedAnswers().begin());
        return answer;
    }
    return (flags & 0xF) == MB_YESNO ? IDYES : IDOK;
}

// Stands in for ShellExecuteA and records the request instead of launching anything. It returns a
// value above 32, which ShellExecuteA callers read as success.
HINSTANCE WINAPI RecordShell(HWND, LPCSTR verb, LPCSTR file, LPCSTR parameters, LPCSTR, INT show)
{
    ShellCalls().push_back({verb ? verb : "", file ? file : "", parameters ? parameters : "", show});
    return reinterpret_cast<HINSTANCE>(33);
}

// The zeroed buffer yields an empty string if the item can't be read; longer labels are cut to
// 1023 characters.
std::string ItemText(HWND tree, HTREEITEM item)
{
    char text[1024] = {};
    TVITEMA fields{};
    fields.mask = TVIF_TEXT;
    fields.hItem = item;
    fields.pszText = text;
    fields.cchTextMax = sizeof text;
    SendMessageA(tree, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&fields));
    return text;
}

// With a null item, TVGN_ROOT gives the first group and TVGN_CARET gives the selection.
HTREEITEM NextItem(HWND tree, HTREEITEM item, UINT how)
{
    return reinterpret_cast<HTREEITEM>(SendMessageA(tree, TVM_GETNEXTITEM, how, reinterpret_cast<LPARAM>(item)));
}

}  // namespace

// The lists below are statics shared with the hooks, which are plain function pointers with no
// fixture to reach. SetUp empties them before each test.
std::vector<fw::MessageRequest>& ShownBoxes()
{
    static std::vector<fw::MessageRequest> boxes;
    return boxes;
}

std::vector<int>& QueuedAnswers()
{
    static std::vector<int> answers;
    return answers;
}

std::vector<int>& ShellNotices()
{
    static std::vector<int> notices;
    return notices;
}

std::vector<ShellCall>& ShellCalls()
{
    static std::vector<ShellCall> calls;
    return calls;
}

// Converts code page 949 text to UTF-8 by way of UTF-16. The wide buffer allows one unit per input
// byte plus one. The output allows four bytes per unit. If a conversion fails, its count of 0
// leaves an empty string.
std::string Utf8(const std::string& cp949)
{
    std::wstring wide(cp949.size() + 1, L'\0');
    const int n = MultiByteToWideChar(949, 0, cp949.data(), static_cast<int>(cp949.size()), wide.data(),
                                      static_cast<int>(wide.size()));
    std::string out(static_cast<std::size_t>(n) * 4 + 1, '\0');
    const int m = WideCharToMultiByte(CP_UTF8, 0, wide.data(), n, out.data(), static_cast<int>(out.size()), nullptr, nullptr);
    out.resize(static_cast<std::size_t>(m));
    return out;
}

std::string ContainerStandIn::Commands() const
{
    std::string out;
    // Joins the received commands with single spaces in arrival order, e.g. "A B".
    for (const CKSMPParser& message : received) out += (out.empty() ? "" : " ") + message.GetCommand();
    return out;
}

void ComponentWindowTest::SetUp()
{
    ShownBoxes().clear();
    QueuedAnswers().clear();
    ShellNotices().clear();
    ShellCalls().clear();
    Received().clear();

    char base[MAX_PATH];
    GetTempPathA(MAX_PATH, base);
    m_user = std::string(base) + "kelvara_component_" + std::to_string(GetCurrentProcessId());
    // Removes anything left by an earlier run under the same process id.
    CUtilityLib::SHDeleteDirectoryAll(m_user);
    CreateDirectoryA(m_user.c_str(), nullptr);
    SetEnvironmentVariableA("KELVARA_USERDATA", m_user.c_str());
    SetGlobalString("USER_ID", altest::kDemoUser);

    // The first-run question is asked only where a test wants it.
    char firstRun[32] = {};
    // A nonzero result is taken to mean the value existed; its text is kept for TearDown to write
    // back.
    m_hadFirstRun = CUtilityLib::ReadRegistry(HKEY_CURRENT_USER, kProgramKey, "FirstRun", firstRun, sizeof firstRun) != 0;
    m_firstRun = firstRun;
    CUtilityLib::WriteRegistry(HKEY_CURRENT_USER, kProgramKey, "FirstRun", 1);

    service = std::make_unique<StandInService>();
    ASSERT_TRUE(service->Start());
    sync = std::make_unique<altest::SyncSession>(service->Port("sync"));
    ASSERT_TRUE(sync->SignedIn());
    lsin = std::make_unique<altest::ClientLsinStub>(service->Port("cp"));
    container = std::make_unique<ContainerStandIn>();

    WNDCLASSA type{};
    type.lpfnWndProc = &HostProc;
    type.hInstance = GetModuleHandleA(nullptr);
    type.lpszClassName = kHostClass;
    type.hbrBackground = static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH));
    // Every test registers again. After the first test the class already exists, so the call fails
    // and the existing registration with the same procedure is used.
    RegisterClassA(&type);
    // The host is the component's parent and receives its size and caption messages through
    // HostProc.
    host = CreateWindowExA(0, kHostClass, "Kelvara", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 40, 40, 620, 700, nullptr,
                           nullptr, type.hInstance, nullptr);
    ASSERT_NE(host, nullptr);

    // A script line the drawing library refuses would stop the test in its box.
    m_drawBoxes = std::make_unique<ScopedDrawMessageHandler>([](const fw::MessageRequest& request) {
        // The drawing library's boxes are recorded with a caption prefix so Boxes tells them
        // apart, and are answered IDOK.
        ShownBoxes().push_back({nullptr, request.text, "ZoDraw " + request.caption, request.flags});
        return IDOK;
    });
    module = LoadLibraryA("KelvaraComp.dll");
    ASSERT_NE(module, nullptr);
    // The hooks patch the import table of the loaded module, so they can only be installed after
    // LoadLibraryA succeeds.
    m_boxHook = std::make_unique<wintest::ImportHook>(module, "user32.dll", "MessageBoxA",
                                                      reinterpret_cast<void*>(&RecordBox));
    ASSERT_TRUE(*m_boxHook);
    m_shellHook = std::make_unique<wintest::ImportHook>(module, "shell32.dll", "ShellExecuteA",
                                                        reinterpret_cast<void*>(&RecordShell));
    ASSERT_TRUE(*m_shellHook);
}

void ComponentWindowTest::TearDown()
{
    Close();
    if (host) DestroyWindow(host);
    host = nullptr;
    m_shellHook.reset();
    m_boxHook.reset();
    m_drawBoxes.reset();
    container.reset();
    lsin.reset();
    sync.reset();
    service.reset();
    if (m_hadFirstRun)
        CUtilityLib::WriteRegistry(HKEY_CURRENT_USER, kProgramKey, "FirstRun", m_firstRun.c_str());
    else
        CUtilityLib::DeleteRegistryValue(HKEY_CURRENT_USER, kProgramKey, "FirstRun");
    SetEnvironmentVariableA("KELVARA_USERDATA", nullptr);
    CUtilityLib::SHDeleteDirectoryAll(m_user);
}

// Returns null when the DLL has no "Create" export. Otherwise the panel is created as a child of
// the host.
HWND ComponentWindowTest::Create()
{
    using CreateComponent = HWND(WINAPI*)(HWND, int, int);
    auto create = reinterpret_cast<CreateComponent>(reinterpret_cast<void*>(GetProcAddress(module, "Create")));
    panel = create ? create(host, 0, 0) : nullptr;
    return panel;
}

HWND ComponentWindowTest::Open()
{
    if (!Create()) return nullptr;
    // Opening counts as done once the "Default" item appears in the tree, within 15 seconds;
    // remaining queued messages are then pumped.
    if (!wintest::PumpUntil([&] { return FindItem("Default") != nullptr; }, std::chrono::seconds(15))) return nullptr;
    wintest::PumpPending();
    return panel;
}

void ComponentWindowTest::Close()
{
    // IsWindow skips a panel already destroyed by a test.
    if (panel && IsWindow(panel)) DestroyWindow(panel);
    panel = nullptr;
    wintest::PumpPending();
}

int ComponentWindowTest::Command(const char* command, std::initializer_list<std::pair<const char*, std::string>> fields)
{
    CKSMPParser message("TEST", "KELVARA_COMP", command);
    // Each field is set as a string, in list order.
    for (const auto& [name, value] : fields) message.SetString(name, value.c_str());
    return Execute(&message, 1);
}

// Only groups and their direct children are read. For example, "Default[a,b] Other[]".
std::string ComponentWindowTest::TreeText() const
{
    HWND tree = Tree();
    std::string out;
    for (HTREEITEM group = NextItem(tree, nullptr, TVGN_ROOT); group; group = NextItem(tree, group, TVGN_NEXT)) {
        if (!out.empty()) out += " ";
        out += ItemText(tree, group) + "[";
        bool first = true;
        for (HTREEITEM entry = NextItem(tree, group, TVGN_CHILD); entry; entry = NextItem(tree, entry, TVGN_NEXT)) {
            out += (first ? "" : ",") + ItemText(tree, entry);
            first = false;
        }
        out += "]";
    }
    return out;
}

// Depth-first over both levels; the first match wins, and a group is checked before its children.
HTREEITEM ComponentWindowTest::FindItem(const std::string& text) const
{
    HWND tree = Tree();
    if (!tree) return nullptr;
    for (HTREEITEM group = NextItem(tree, nullptr, TVGN_ROOT); group; group = NextItem(tree, group, TVGN_NEXT)) {
        if (ItemText(tree, group) == text) return group;
        for (HTREEITEM entry = NextItem(tree, group, TVGN_CHILD); entry; entry = NextItem(tree, entry, TVGN_NEXT))
            if (ItemText(tree, entry) == text) return entry;
    }
    return nullptr;
}

void ComponentWindowTest::Select(const std::string& text) const
{
    HTREEITEM item = FindItem(text);
    ASSERT_NE(item, nullptr) << text;
    SendMessageA(Tree(), TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(item));
}

std::string ComponentWindowTest::SelectedText() const
{
    HTREEITEM item = NextItem(Tree(), nullptr, TVGN_CARET);
    return item ? ItemText(Tree(), item) : std::string();
}

bool ComponentWindowTest::WaitForTree(const std::string& text)
{
    return wintest::PumpUntil([&] { return TreeText() == text; }, std::chrono::seconds(15));
}

// TVM_GETITEMRECT takes the item handle in the RECT's first bytes, and TRUE limits the rectangle
// to the label. The point is capped 12 pixels into the label. For example, a label spanning 30 to
// 110 gives x 42 rather than 70.
POINT ComponentWindowTest::TextCentre(HTREEITEM item) const
{
    if (HTREEITEM parent = NextItem(Tree(), item, TVGN_PARENT))
        SendMessageA(Tree(), TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(parent));
    SendMessageA(Tree(), TVM_ENSUREVISIBLE, 0, reinterpret_cast<LPARAM>(item));
    RECT rect{};
    *reinterpret_cast<HTREEITEM*>(&rect) = item;
    SendMessageA(Tree(), TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(&rect));
    return {std::min((rect.left + rect.right) / 2, rect.left + 12), (rect.top + rect.bottom) / 2};
}

void ComponentWindowTest::Drag(HTREEITEM item, HTREEITEM target) const
{
    // Both groups opened before either point is taken: opening one moves the items below it.
    TextCentre(item);
    TextCentre(target);
    const POINT from = TextCentre(item);
    const POINT to = TextCentre(target);
    // The control starts a drag when the mouse leaves a small square around the press while the
    // button is down: the move is queued first, then the press is handled.
    PostMessageA(Tree(), WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(from.x + 40, from.y + 40));
    SendMessageA(Tree(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(from.x, from.y));
    // The sent move and release complete the drag over the target's label, and the pump runs
    // anything the drop posted.
    SendMessageA(Tree(), WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(to.x, to.y));
    SendMessageA(Tree(), WM_LBUTTONUP, 0, MAKELPARAM(to.x, to.y));
    wintest::PumpPending();
}

// Fails when no label edit is in progress. FALSE keeps the typed text instead of cancelling the
// edit.
bool ComponentWindowTest::FinishEdit(const std::string& text)
{
    HWND edit = reinterpret_cast<HWND>(SendMessageA(Tree(), TVM_GETEDITCONTROL, 0, 0));
    if (!edit) return false;
    SetWindowTextA(edit, text.c_str());
    SendMessageA(Tree(), TVM_ENDEDITLABELNOW, FALSE, 0);
    wintest::PumpPending();
    return true;
}

SIZE ComponentWindowTest::PanelSize() const
{
    RECT client{};
    GetClientRect(panel, &client);
    return {client.right, client.bottom};
}

std::string ComponentWindowTest::ServerLogins()
{
    std::string out;
    service->Admin({"list-logins", altest::kDemoUser}, &out);
    return out;
}

// Polls the server's login list every 100 milliseconds for up to 15 seconds. Messages are pumped
// between polls so the component can keep talking to the service.
bool ComponentWindowTest::WaitForServer(const std::function<bool(const std::string&)>& holds)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    while (std::chrono::steady_clock::now() < end) {
        if (holds(ServerLogins())) return true;
        wintest::PumpFor(std::chrono::milliseconds(100));
    }
    return false;
}

// Keeps the host messages of the given type in the order they arrived.
std::vector<HostMessage> ComponentWindowTest::HostMessages(UINT message) const
{
    std::vector<HostMessage> out;
    for (const HostMessage& m : Received())
        if (m.message == message) out.push_back(m);
    return out;
}

std::string ComponentWindowTest::Boxes() const
{
    std::string out;
    // Each box adds "caption:text|", so the string ends with "|" whenever any box was shown.
    for (const fw::MessageRequest& box : ShownBoxes()) out += box.caption + ":" + box.text + "|";
    return out;
}

}  // namespace comptest
