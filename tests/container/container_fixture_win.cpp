// The in-process main dialog of the hosting, tray and menu tests.
#include "container_fixture_win.h"

#include <fstream>
#include <sstream>

#include "clientsocket/socket_fixture_win.h"
#include "common/global_info.h"
#include "util/utility_lib.h"

// Each test gets a fresh user folder under the temp path, named by process id, and
// KELVARA_USERDATA points at it. The fixture then stands in for the two handler names.
void ContainerFixture::SetUp()
{
    char base[MAX_PATH];
    GetTempPathA(MAX_PATH, base);
    m_user = std::string(base) + "kelvara_hosting_" + std::to_string(GetCurrentProcessId());
    // Clears any folder left by an earlier run with the same process id before it is created
    // again.
    CUtilityLib::SHDeleteDirectoryAll(m_user);
    CreateDirectoryA(m_user.c_str(), nullptr);
    SetEnvironmentVariableA("KELVARA_USERDATA", m_user.c_str());
    SetHandlerName("FAVORITE_SINK");
    SetHandlerName("KELVARA_COMP");
    SetGlobalString("USER_ID", "demo@kelvara.test");
    SetGlobalInt("Restart", 0);
    // Every message box request is recorded in boxes and answered with IDOK, so no box waits for a
    // user.
    m_boxes = std::make_unique<fw::ScopedMessageHandler>([this](const fw::MessageRequest& request) {
        boxes.push_back(request);
        return IDOK;
    });
}

// The window is destroyed before the dialog object is reset. Then the box handler is dropped, the
// environment variable is unset and the user folder is removed.
void ContainerFixture::TearDown()
{
    if (dialog && IsWindow(dialog->Hwnd())) DestroyWindow(dialog->Hwnd());
    dialog.reset();
    m_boxes.reset();
    SetEnvironmentVariableA("KELVARA_USERDATA", nullptr);
    CUtilityLib::SHDeleteDirectoryAll(m_user);
}

// Records the receiver, command and optional component. For example, a KELVARA_COMP message with
// command X and component "a" becomes "KELVARA_COMP/X/a". Returns 1 for every message.
int ContainerFixture::OnExecute(CKSMPParser* message)
{
    std::string what = message->GetNameTo() + "/" + message->GetCommand();
    if (message->HasField("component")) what += std::string("/") + message->GetString("component");
    received.push_back(what);
    return 1;
}

// Writes the installed-components store as INI text. For example, {"a", "TOP,0"} gives
// File=test_component_a.dll and AbsPos=TOP,0, with "Default show" set to "true" or "no" and
// "Enable hide" always true.
void ContainerFixture::Install(const std::vector<TestComponent>& components)
{
    std::ostringstream text;
    text << "[Info]\nComponent count=" << components.size() << "\n";
    for (std::size_t i = 0; i < components.size(); ++i) {
        const TestComponent& c = components[i];
        text << "[Component" << i << "]\nVersion=1.0\nName=" << c.name << "\nFile=" << File(c.name)
             << "\nDesc=\nDefault show=" << (c.shown ? "true" : "no") << "\nAbsPos=" << c.position
             << "\nEnable hide=true\n";
    }
    WriteStore("INSTALLED_COMPONENT_INFO", text.str());
}

void ContainerFixture::WriteStore(const char* store, const std::string& text)
{
    // Written in binary so "\n" is not expanded. The temporary stream flushes and closes at the
    // end of the statement.
    std::ofstream(m_user + "\\" + store + ".ini", std::ios::binary) << text;
}

std::string ContainerFixture::ReadStore(const char* store)
{
    // A missing store reads as an empty string.
    std::ifstream in(m_user + "\\" + store + ".ini", std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Waits up to 5000 ms, pumping messages, until the sign-in dialog is visible. The ASSERTs only end
// this function, so callers should check HasFatalFailure.
void ContainerFixture::Open()
{
    dialog = std::make_unique<CContainerDlg>();
    ASSERT_TRUE(dialog->Create());
    ASSERT_TRUE(sockettest::PumpUntil([&] { return IsWindowVisible(dialog->LoginDialog()->Hwnd()) != FALSE; }, 5000));
}

// Sends "login_success" from CLIENT_LSIN to CONTAINER_DLG, as the sign-in dialog would.
int ContainerFixture::SignIn()
{
    CKSMPParser success("CLIENT_LSIN", "CONTAINER_DLG", "login_success");
    return Execute(&success, 1);
}

// The message is returned after handling, so the caller can read any fields the dialog set while
// handling it.
CKSMPParser ContainerFixture::Send(const char* command)
{
    CKSMPParser message("FAVORITE_SINK", "CONTAINER_DLG", command);
    Execute(&message, 1);
    return message;
}

bool ContainerFixture::WaitClosed(int milliseconds)
{
    // The handle is taken before pumping, since the dialog may destroy its window while messages
    // run.
    HWND window = dialog->Hwnd();
    return sockettest::PumpUntil([&] { return !IsWindow(window); }, milliseconds);
}

SIZE ContainerFixture::ClientSize() const
{
    RECT client{};
    // The client rectangle starts at 0,0, so right and bottom are the width and height.
    GetClientRect(dialog->Hwnd(), &client);
    return {client.right, client.bottom};
}
