// The stand-in service, the stand-in handlers and the data manager's test fixture.
#include <gtest/gtest.h>

#include "tests/autologin/data_mgr_fixture_win.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace altest {

namespace {

std::string Env(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "";
}

// A Unix path as Wine's drive Z: shows it.
std::string WindowsPath(const std::string& unixPath)
{
    std::string out = "Z:" + unixPath;
    for (char& c : out)
        if (c == '/') c = '\\';
    return out;
}

// Runs a Unix command line to its end (Wine starts Linux programs like Windows ones).
int RunUnix(const std::string& commandLine)
{
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    std::string line = commandLine;
    if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
        return -1;
    fw::UniqueHandle thread(process.hThread), handle(process.hProcess);
    if (WaitForSingleObject(process.hProcess, 30000) != WAIT_OBJECT_0) return -1;
    DWORD code = 0;
    GetExitCodeProcess(process.hProcess, &code);
    return static_cast<int>(code);
}

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

ServiceUnderTest::ServiceUnderTest()
{
    const std::string program = Env("KELVARA_NATIVE_SERVICE");
    const std::string root = KELVARA_TEST_STATE;
    if (program.empty()) {
        ADD_FAILURE() << "KELVARA_NATIVE_SERVICE must name kelvara-service";
        return;
    }
    static int s_count = 0;
    m_unixState = root + "/svc_" + std::to_string(GetCurrentProcessId()) + "_" + std::to_string(++s_count);
    m_windowsState = WindowsPath(m_unixState);
    RunUnix("/bin/rm -rf " + m_unixState);
    RunUnix("/bin/mkdir -p " + m_unixState);
    // The shell records the service's process id, so that the test can end it with a signal.
    const std::string command = "/bin/sh -c \"echo $$ > " + m_unixState + "/pid; exec " + program + " --state " +
                                m_unixState + " --login-port 0 --cp-port 0 --syncmgr-port 0 --sync-port 0 --site-port 0 --demo > " + m_unixState + "/out.txt 2>&1\"";
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    std::string line = command;
    if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process)) {
        ADD_FAILURE() << "cannot start " << program;
        return;
    }
    CloseHandle(process.hThread);
    fw::UniqueHandle running(process.hProcess);
    const std::string listen = m_windowsState + "\\listen.txt";
    const DWORD end = GetTickCount() + 30000;
    std::string text;
    while (GetTickCount() < end) {
        text = ReadFile(listen);
        if (text.find("ready") != std::string::npos) break;
        if (WaitForSingleObject(running.get(), 50) == WAIT_OBJECT_0) break;  // it ended early
    }
    std::istringstream lines(text);
    std::string name, host;
    int port = 0;
    while (lines >> name && name != "ready" && lines >> host >> port) m_ports[name] = static_cast<std::uint16_t>(port);
    if (m_ports.empty()) ADD_FAILURE() << "the service did not start: " << ReadFile(m_windowsState + "\\out.txt");
}

ServiceUnderTest::~ServiceUnderTest() { Stop(); }

std::uint16_t ServiceUnderTest::Port(const std::string& server) const
{
    const auto it = m_ports.find(server);
    return it == m_ports.end() ? 0 : it->second;
}

void ServiceUnderTest::Stop()
{
    if (m_unixState.empty()) return;
    const std::string pid = ReadFile(m_windowsState + "\\pid");
    if (!pid.empty()) {
        const std::string id = pid.substr(0, pid.find_first_of("\r\n"));
        RunUnix("/bin/sh -c \"kill -TERM " + id + "; while kill -0 " + id + " 2>/dev/null; do sleep 0.05; done\"");
    }
    RunUnix("/bin/rm -rf " + m_unixState);
    m_unixState.clear();
    m_ports.clear();
}

std::uint16_t UnusedPort()
{
    SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    int size = sizeof address;
    std::uint16_t port = 0;
    if (bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        getsockname(s, reinterpret_cast<sockaddr*>(&address), &size) == 0)
        port = ntohs(address.sin_port);
    closesocket(s);
    return port;
}

ClientLsinStub::ClientLsinStub(std::uint16_t cpPort) : port(cpPort) { SetHandlerName("CLIENT_LSIN"); }

int ClientLsinStub::OnExecute(CKSMPParser* message)
{
    const std::string& command = message->GetCommand();
    if (command == "get_cpsvr_info") {
        message->SetString("cpsvr_ip", host.c_str());
        message->SetInt("cpsvr_port", port);
        message->SetString("skey", kClientKey);
        message->SetString("uid", kDemoUser);
    } else if (command == "show_msg") {
        shown.push_back(message->GetString("message"));
    } else if (command == "reset") {
        ++resets;
    }
    return 1;
}

ComponentStub::ComponentStub() { SetHandlerName("KELVARA_COMP"); }

int ComponentStub::OnExecute(CKSMPParser* message)
{
    commands.push_back(message->GetCommand());
    return 1;
}

int ComponentStub::Count(const std::string& command) const
{
    int n = 0;
    for (const std::string& c : commands) n += c == command;
    return n;
}

SyncSession::SyncSession(std::uint16_t syncPort)
{
    CKSMPParser connect("CLIENT_LSIN", "syncsvr", "connect");
    connect.SetString("skey", kClientKey);
    connect.SetString("uid", kDemoUser);
    if (!m_socket.ConnectAndSendSocket("127.0.0.1", syncPort, &connect, 0, nullptr)) return;
    if (!m_socket.WaitForEvent("data ")) return;
    for (const std::string& event : m_socket.events)
        if (event.rfind("data ", 0) == 0 && event.find("/connect.100?") != std::string::npos) m_signedIn = true;
}

void DataMgrTest::SetUp()
{
    boxHandler = std::make_unique<fw::ScopedMessageHandler>([this](const fw::MessageRequest& request) {
        boxes.push_back(request);
        return IDOK;
    });
    service = std::make_unique<ServiceUnderTest>();
    ASSERT_TRUE(service->Started());
    sync = std::make_unique<SyncSession>(service->Port("sync"));
    ASSERT_TRUE(sync->SignedIn());
    lsin = std::make_unique<ClientLsinStub>(service->Port("cp"));
    comp = std::make_unique<ComponentStub>();
    mgr = std::make_unique<CAutoLoginDataMgr>();
    ASSERT_TRUE(mgr->CreateManager());
}

void DataMgrTest::TearDown()
{
    mgr.reset();
    comp.reset();
    lsin.reset();
    sync.reset();
    service.reset();
    boxHandler.reset();
}

CKSMPParser DataMgrTest::Run(const char* command, std::initializer_list<std::pair<const char*, std::string>> fields)
{
    CKSMPParser message("KELVARA_COMP", "atln_data_mgr", command);
    for (const auto& [name, value] : fields) message.SetString(name, value.c_str());
    comp->Execute(&message, 1);
    return message;
}

bool DataMgrTest::Load()
{
    const int before = comp->Count("res_autologin");
    Run("init_mgr", {});
    return sockettest::PumpUntil([&] { return comp->Count("res_autologin") > before; }, 15000) && Settle();
}

bool DataMgrTest::Settle()
{
    return sockettest::PumpUntil([&] { return mgr->OpenConnections() == 0; }, 15000);
}

std::string DataMgrTest::Captions() const
{
    std::string out;
    for (const fw::MessageRequest& box : boxes) out += box.caption + ":" + box.text + "|";
    return out;
}

}  // namespace altest
