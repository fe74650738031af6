// Test support of the sign-in and registration tests.
#include "tests/container/sign_in_fixture_win.h"

#include "common/global_info.h"
#include "container/container_resource.h"
#include "framework/control.h"
#include "tests/container/clientsocket/socket_fixture_win.h"
#include "tests/support/message_pump_win.h"
#include "util/utility_lib.h"

namespace signin_test {

// Creates a popup window that is never shown, to own the option manager and later the sign-in
// dialog. It takes the handler name "CONTAINER_DLG", so commands sent to that name come to
// OnExecute. The window must exist before options.Create(window). The load is sent only after
// that, so later get_opt_data and set_opt_data calls see the user settings from the store.
RecordingContainer::RecordingContainer()
{
    window = CreateWindowExA(0, "STATIC", "container", WS_POPUP, 100, 100, 200, 100, nullptr, nullptr, nullptr,
                             nullptr);
    SetHandlerName("CONTAINER_DLG");
    options.Create(window);
    CKSMPParser load("test", "OPTION_MANAGER", "load_option");
    load.SetString("config_type", "USER_SETTING_OPTION_INFO");
    Execute(&load, 1);
}

// Tears down in the reverse order of the constructor: the option manager goes before the window it
// was created on.
RecordingContainer::~RecordingContainer()
{
    options.Destroy();
    DestroyWindow(window);
}

int RecordingContainer::OnExecute(CKSMPParser* message)
{
    const std::string& command = message->GetCommand();
    if (command == "setcaption") {
        captions.push_back(message->GetString("caption"));
        return 1;
    }
    std::string line = command;
    if (command == "logoff") line += std::string(" ") + message->GetString("MSG");
    if (command == "login_success")
        line += std::string(" ") + message->GetString("cpsvr_ip") + ":" + std::to_string(message->GetInt("cpsvr_port"));
    commands.push_back(line);
    return 1;
}

// Matches by prefix (rfind at position 0), so Count("logoff") also counts "logoff <message>". Any
// longer command that starts with the same letters counts too.
int RecordingContainer::Count(const std::string& command) const
{
    int n = 0;
    for (const std::string& line : commands)
        if (line.rfind(command, 0) == 0) ++n;
    return n;
}

// Each box request is answered IDOK at once, so a test never blocks on a box. Its text is appended
// under the lock because the request may come from another thread.
MessageBoxes::MessageBoxes()
    : m_scope([this](const fw::MessageRequest& request) {
          std::lock_guard lock(m_lock);
          m_texts.push_back(request.text);
          return IDOK;
      })
{
}

// Returns a copy taken under the lock, so the caller can go through it while new boxes are being
// recorded.
std::vector<std::string> MessageBoxes::Texts() const
{
    std::lock_guard lock(m_lock);
    return m_texts;
}

// With pump set, the wait goes through sockettest::PumpUntil, the same wait the dialog helpers
// use. Otherwise it goes through wintest::WaitUntil with the limit in milliseconds. Either way it
// is true as soon as any recorded text matches exactly.
bool MessageBoxes::WaitFor(const std::string& text, int timeoutMs, bool pump)
{
    auto seen = [&] {
        std::lock_guard lock(m_lock);
        for (const std::string& t : m_texts)
            if (t == text) return true;
        return false;
    };
    if (pump) return sockettest::PumpUntil(seen, timeoutMs);
    return wintest::WaitUntil(seen, std::chrono::milliseconds(timeoutMs));
}

// The folder name carries the process id, so test processes running side by side keep apart. It is
// deleted first so files left by an earlier process with the same id are not read. The folder is
// not created here. Setting KELVARA_USERDATA points the option and SERVER_INFO stores at it.
UserStore::UserStore()
{
    char base[MAX_PATH];
    GetTempPathA(MAX_PATH, base);
    m_folder = std::string(base) + "kelvara_signin_user_" + std::to_string(GetCurrentProcessId());
    CUtilityLib::SHDeleteDirectoryAll(m_folder);
    SetEnvironmentVariableA("KELVARA_USERDATA", m_folder.c_str());
}

// Clears the variable (a null value removes it) before deleting the folder.
UserStore::~UserStore()
{
    SetEnvironmentVariableA("KELVARA_USERDATA", nullptr);
    CUtilityLib::SHDeleteDirectoryAll(m_folder);
}

// `container` is declared before `dialog`, so its window already exists when the dialog is created
// on it. The show command is sent from "CONTAINER_DLG" to "CLIENT_LSIN" only after Create, and it
// is what sets the first status line the tests check.
SignInDialog::SignInDialog()
{
    dialog = std::make_unique<CLoginDlg>();
    dialog->Create(container.window);
    hwnd = dialog->Hwnd();
    CKSMPParser show("CONTAINER_DLG", "CLIENT_LSIN", "show_login_dlg");
    show.SetString("show", "true");
    container.Execute(&show, 1);
}

// Destroys the dialog while the container and its window are still alive.
SignInDialog::~SignInDialog() { dialog.reset(); }

// Sets both edits with WM_SETTEXT exactly as given, spaces included. Any trimming is left to the
// dialog.
void SignInDialog::Type(const std::string& id, const std::string& password)
{
    SendMessageA(GetDlgItem(hwnd, IDC_LOGIN_ID), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(id.c_str()));
    SendMessageA(GetDlgItem(hwnd, IDC_LOGIN_PASSWORD), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(password.c_str()));
}

// Sends BM_CLICK synchronously on this thread, so the button's handling has run by the time this
// returns.
void SignInDialog::Click(int control) { SendMessageA(GetDlgItem(hwnd, control), BM_CLICK, 0, 0); }

void SignInDialog::Press(const std::string& id, const std::string& password)
{
    Type(id, password);
    Click(IDC_LOGIN_SIGNIN);
}

// The status line's current text, read each time from the control.
std::string SignInDialog::Status() const { return fw::GetWindowString(GetDlgItem(hwnd, IDC_LOGIN_STATUS)); }

// True only when all three of the id edit, the password edit and the sign-in button are enabled.
// If any one is disabled the result is false.
bool SignInDialog::InputsEnabled() const
{
    for (int id : {IDC_LOGIN_ID, IDC_LOGIN_PASSWORD, IDC_LOGIN_SIGNIN})
        if (!IsWindowEnabled(GetDlgItem(hwnd, id))) return false;
    return true;
}

// Exact comparison: a status that only contains the text does not count.
bool SignInDialog::WaitStatus(const std::string& text, int timeoutMs)
{
    return sockettest::PumpUntil([&] { return Status() == text; }, timeoutMs);
}

// Needs both the text and enabled inputs, so it does not return while the dialog is still busy
// with that text already showing.
bool SignInDialog::WaitRefused(const std::string& text, int timeoutMs)
{
    return sockettest::PumpUntil([&] { return Status() == text && InputsEnabled(); }, timeoutMs);
}

// Success is judged by the container receiving "login_success", not by the status line.
bool SignInDialog::WaitSignedIn(int timeoutMs)
{
    return sockettest::PumpUntil([&] { return container.Count("login_success") > 0; }, timeoutMs);
}

void PointLoginServer(const StandInService& service)
{
    theGlobal.WritePrivateString("LOGIN_SVR", "Host", "127.0.0.1", "SERVER_INFO");
    theGlobal.WritePrivateInt("LOGIN_SVR", "Port", service.Port("login"), "SERVER_INFO");
}

// The port is known only once the service runs, so Start must come first. The result is false if
// starting fails or no login port was given.
bool StartPointed(StandInService& service, const std::vector<std::string>& extra)
{
    if (!service.Start(extra)) return false;
    PointLoginServer(service);
    return service.Port("login") != 0;
}

// EnumThreadWindows takes a plain function pointer, so the lambda captures nothing and the caption
// and result travel in a struct passed as LPARAM.
HWND FindOwnDialog(DWORD thread, const std::string& caption)
{
    struct Search {
        const std::string* caption;
        HWND found;
    } search{&caption, nullptr};
    EnumThreadWindows(
        thread,
        [](HWND window, LPARAM param) -> BOOL {
            auto* s = reinterpret_cast<Search*>(param);
            // The match must be exact. Returning FALSE stops at the first match, and null stays
            // when no window matches.
            if (fw::GetWindowString(window) == *s->caption) {
                s->found = window;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

}  // namespace signin_test
