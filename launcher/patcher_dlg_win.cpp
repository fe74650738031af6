// The patcher dialog's course: start-up, the check, the server's answer and closed connections.
#include "launcher/patcher_dlg.h"

#include <shellapi.h>

#include <optional>

#include "framework/app.h"
#include "framework/cp949.h"
#include "launcher/check_rules.h"
#include "launcher/install_removal.h"
#include "launcher/launcher_resource.h"
#include "launcher/launcher_texts.h"
#include "util/utility_lib.h"

namespace launcher {

namespace {

// The client key every request to the service carries.
constexpr const char kClientKey[] = "7C15A0D2-9F4B-4a1c-B36E-2D84F07C9E51";
// Sent as "pver" only when an installation was found; without one, both "pver" and "mver" go as
// the number 0.
constexpr const char kProgramVersion[] = "1.0.1";

// Returns the running program's folder without its trailing backslash; when the module path fills
// the whole buffer, the text is dropped and an empty folder comes back.
std::string ModuleFolder()
{
    char path[MAX_PATH] = {};
    const DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string text(path, length < MAX_PATH ? length : 0);
    const std::size_t slash = text.rfind('\\');
    return slash == std::string::npos ? std::string() : text.substr(0, slash);
}

std::optional<std::string> ReadInstalledVersion()
{
    // 256 bytes hold a value of up to kMaxVersionBytes (255) plus its terminator, which is why
    // ReadHeader refuses longer versions.
    char text[256] = {};
    if (!CUtilityLib::ReadRegistry(HKEY_CURRENT_USER, kVersionKey, kVersionValue, text, sizeof text))
        return std::nullopt;
    return std::string(text);
}

bool FileExists(const std::string& path)
{
    // A directory with the container's name counts as no file, so such an installation is taken as
    // damaged.
    const DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

}  // namespace

CPatcherDlg::CPatcherDlg(const LauncherSettings& settings, LauncherMutexes& mutexes)
    : fw::Dialog(IDD_PATCHER), m_settings(settings), m_mutexes(mutexes)
{
}

CPatcherDlg::~CPatcherDlg()
{
    // The socket window reports its connections closed as it goes: by then no one answers "CLIENT".
    SetHandlerName("");
    m_socket.reset();
}

bool CPatcherDlg::OnInitDialog()
{
    SetHandlerName("CLIENT");
    SetWindowTextA(Hwnd(), kTextWindowTitle);
    // The window is 400 by 100, the size Paint draws; it is then centred on the desktop, e.g. at
    // (760, 490) on a 1920 by 1080 screen.
    SetWindowPos(Hwnd(), nullptr, 0, 0, 400, 100, SWP_NOZORDER);
    RECT desktop{};
    GetWindowRect(GetDesktopWindow(), &desktop);
    SetWindowPos(Hwnd(), nullptr, (desktop.right - desktop.left - 400) / 2, (desktop.bottom - desktop.top - 100) / 2, 0,
                 0, SWP_NOZORDER | SWP_NOSIZE);

    const HINSTANCE instance = fw::App::Instance();
    m_background.reset(static_cast<HBITMAP>(LoadImageA(instance, MAKEINTRESOURCEA(IDB_PATCHER_BACKGROUND), IMAGE_BITMAP, 0, 0, 0)));
    m_progress.reset(static_cast<HBITMAP>(LoadImageA(instance, MAKEINTRESOURCEA(IDB_PATCHER_PROGRESS), IMAGE_BITMAP, 0, 0, 0)));
    m_button.reset(static_cast<HBITMAP>(LoadImageA(instance, MAKEINTRESOURCEA(IDB_PATCHER_BUTTON), IMAGE_BITMAP, 0, 0, 0)));
    m_buttonDown.reset(static_cast<HBITMAP>(LoadImageA(instance, MAKEINTRESOURCEA(IDB_PATCHER_BUTTON_DOWN), IMAGE_BITMAP, 0, 0, 0)));
    m_font.reset(CreateFontA(12, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                             CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, "굴림"));
    SetStatus(kTextChecking);

    SetWindowPos(GetItem(IDOK), nullptr, 176, 73, 45, 20, SWP_NOZORDER);  // the background leaves room there
    // The button's shape comes from the non-green pixels of its bitmap, so the bitmaps must be
    // loaded before this call.
    ShapeButton();
    EnableButton(false);

    m_folders.install = ModuleFolder();
    m_folders.download = m_folders.install + "\\Download";
    // Made here so that every later fetch can write its file into it.
    CUtilityLib::CreateMultiFolder(m_folders.download.c_str(), 1);

    // Posting lets OnInitDialog return first, so the window appears with its checking status
    // before the registry read and the network request.
    PostMessageA(Hwnd(), kRunCheckMessage, 0, 0);
    return true;
}

void CPatcherDlg::RunCheck()
{
    const std::optional<std::string> stored = ReadInstalledVersion();
    m_installed = false;
    // Installed means a usable stored version and a container file on disk; if either fails, the
    // installation is removed and the request asks as a fresh client.
    if (IsUsableVersion(stored)) {
        m_installedVersion = *stored;
        m_containerPath = m_folders.install + "\\KelvaraContainer.exe";
        m_installed = FileExists(m_containerPath);
    }
    if (!m_installed) {
        SetStatus(kTextDamaged);
        RemoveDamagedInstallation(m_folders.install);
        m_failureText = kTextNetworkInvalid;
    } else {
        SetStatus(kTextCheckingValid);
        m_failureText = kTextNetworkValid;
    }

    CKSMPParser request("CLIENT", "LNSVR", "req_clchk");
    request.SetString("skey", kClientKey);
    if (m_installed) {
        request.SetString("pver", kProgramVersion);
        request.SetString("mver", m_installedVersion.c_str());
    } else {
        request.SetInt("pver", 0);
        request.SetInt("mver", 0);
    }

    // The socket is created on first use and then kept, under the same "CLIENT" name that
    // OnInitDialog registered for the handler.
    if (!m_socket) {
        m_socket = std::make_unique<CLauncherSocket>();
        m_socket->SetOwnerName("CLIENT");
    }
    char address[64] = {};
    // Short-circuit order: a socket that was not created skips the name lookup, and a failed
    // lookup skips the connect; any of the three failures shows the failure text and enables the
    // button.
    if (!m_socket->IsCreated() || !CUtilityLib::GetHostIPByName(m_settings.loginHost.c_str(), address) ||
        !m_socket->ConnectAndSendSocket(address, m_settings.loginPort, &request, 0, nullptr)) {
        SetStatus(m_failureText);
        EnableButton(true);
    }
}

int CPatcherDlg::OnExecute(CKSMPParser* message)
{
    const std::string& command = message->GetCommand();
    if (command == "res_clchk")
        OnAnswer(*message);
    else if (command == "close_socket")
        OnConnectionClosed(message->GetInt("CloseType"), message->GetInt("CloseError"));
    return 0;
}

void CPatcherDlg::OnAnswer(CKSMPParser& answer)
{
    // An empty return code is stored as one space, so a taken answer always leaves m_answerCode
    // non-empty and any later answer is dropped here.
    if (m_transferring || !m_answerCode.empty()) return;  // one answer per check
    // The answer names the socket it arrived on; that connection is closed before any transfer
    // starts.
    m_socket->DisconnectHost(answer.GetDWORD("SOCKET"), 0);
    m_answerCode = answer.GetReturnString();
    if (m_answerCode.empty()) m_answerCode = " ";
    m_server.address = answer.GetString("PHSVR_IP");
    m_server.port = answer.GetInt("PHSVR_PORT");
    m_server.user = answer.GetString("PHSVR_ID");
    m_server.password = answer.GetString("PHSVR_PASSWD");
    m_server.path = answer.GetString("PH_PATH");
    PostMessageA(Hwnd(), kRunAnswerMessage, 0, 0);
}

void CPatcherDlg::RunAnswer()
{
    switch (ChooseAnswerAction(m_answerCode, m_installed)) {
    case AnswerAction::kNothing:
        return;
    case AnswerAction::kStartContainer:
        SetStatus(kTextPatchComplete);
        StartContainer();
        EndDialog(IDOK);
        return;
    case AnswerAction::kNoInstallFile:
        SetStatus(kTextNoInstallFile);
        EnableButton(true);
        return;
    case AnswerAction::kDownloadClient:
    case AnswerAction::kPatchClient: {
        const bool download = ChooseAnswerAction(m_answerCode, m_installed) == AnswerAction::kDownloadClient;
        // m_transferring stays set while the transfer runs, because ShowProgress dispatches window
        // messages meanwhile: OnCancel and OnConnectionClosed then do nothing, and OnAnswer drops
        // new answers.
        m_transferring = true;
        const int code = download ? DownloadClient(m_server, m_folders, *this) : PatchClient(m_server, m_folders, *this);
        m_transferring = false;
        // On success, the transfer has already started the container or the setup program, so the
        // dialog only ends; on failure, the code is shown, e.g. 402 when a patch file is missing
        // on the server.
        if (code == 0) {
            EndDialog(IDOK);
            return;
        }
        SetStatus(fw::Format(download ? kTextDownloadFailed : kTextPatchFailed, code));
        EnableButton(true);
        return;
    }
    case AnswerAction::kNetworkFailure:
        SetStatus(kTextNetworkAnswer);
        EnableButton(true);
        return;
    }
}

void CPatcherDlg::OnConnectionClosed(int closeType, int closeError)
{
    // A closed connection during a transfer is ignored; otherwise the button is enabled even when
    // CloseStatusText gives no text.
    if (m_transferring) return;
    if (const std::optional<std::string> text = CloseStatusText(closeType, closeError)) SetStatus(*text);
    EnableButton(true);
}

void CPatcherDlg::StartContainer()
{
    // The mutexes are released before the container is launched; the launcher's own command line
    // is passed on unchanged, or nothing when it is empty, and the installation folder is the
    // working folder.
    m_mutexes.Release();
    const std::string arguments = fw::App::CommandLine();
    ShellExecuteA(nullptr, "open", (m_folders.install + "\\KelvaraContainer.exe").c_str(),
                  arguments.empty() ? nullptr : arguments.c_str(), m_folders.install.c_str(), SW_SHOWNORMAL);
}

void CPatcherDlg::RunSetup(const std::string& path)
{
    ShellExecuteA(nullptr, "open", path.c_str(), nullptr, m_folders.download.c_str(), SW_SHOWNORMAL);
}

void CPatcherDlg::OnOK()
{
    // Enter ends the dialog only while the button is enabled, that is, once a check or transfer
    // has stopped with a message.
    if (IsWindowEnabled(GetItem(IDOK))) EndDialog(IDOK);
}

void CPatcherDlg::OnCancel()
{
    // Escape and the close command are refused during a transfer; otherwise the dialog ends with
    // IDCANCEL.
    if (!m_transferring) EndDialog(IDCANCEL);
}

}  // namespace launcher
