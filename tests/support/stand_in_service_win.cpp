// The stand-in service from a test under Wine. Wine starts the Linux programs but cannot wait for
// them, so every step runs through native::Run or native::Start, which leave files to wait for.
#include "tests/support/stand_in_service.h"

#include <winsock2.h>
#include <windows.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>

#include "framework/handle.h"
#include "tests/support/message_pump_win.h"

namespace {

constexpr const char kFtpUser[] = "kelvara";
constexpr const char kFtpPassword[] = "kelvara-patch";
constexpr const char* kServers[] = {"login", "cp", "syncmgr", "sync", "site"};
constexpr std::size_t kServerCount = sizeof kServers / sizeof kServers[0];

std::string Bin(const char* program) { return std::string(KELVARA_SERVICE_BIN_DIR) + "/" + program; }

std::string ReadText(const std::string& winePath)
{
    std::ifstream in(winePath, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Winsock for the port helpers, whatever the test has set up itself.
class WinsockUse {
public:
    WinsockUse()
    {
        WSADATA data;
        m_ok = WSAStartup(MAKEWORD(2, 2), &data) == 0;
    }
    ~WinsockUse()
    {
        if (m_ok) WSACleanup();
    }
    WinsockUse(const WinsockUse&) = delete;
    WinsockUse& operator=(const WinsockUse&) = delete;

private:
    bool m_ok = false;
};

sockaddr_in Loopback(std::uint16_t port)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

// Ports are chosen below the system's range for the local ends of connections (from 32768 on),
// from which every connection the tests make takes its port: one of those could take a chosen
// port before the service listens on it. The start is random, so that two test programs
// choosing at once rarely try the same ports.
constexpr unsigned kFirstChosenPort = 20000;
constexpr unsigned kChosenPortSpan = 12000;

// Distinct free loopback ports: every socket stays bound until all are chosen, so no port comes
// twice.
std::vector<std::uint16_t> FreeLoopbackPorts(std::size_t count)
{
    WinsockUse winsock;
    std::mt19937 random(GetCurrentProcessId() ^ static_cast<unsigned>(GetTickCount64()) ^ std::random_device{}());
    const unsigned start = random() % kChosenPortSpan;
    std::vector<fw::UniqueSocket> held;
    std::vector<std::uint16_t> ports;
    for (unsigned step = 0; step < kChosenPortSpan && ports.size() < count; ++step) {
        const auto port = static_cast<std::uint16_t>(kFirstChosenPort + (start + step) % kChosenPortSpan);
        fw::UniqueSocket s(socket(AF_INET, SOCK_STREAM, IPPROTO_TCP));
        const sockaddr_in address = Loopback(port);
        if (!s) return {};
        if (bind(s.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) continue;
        ports.push_back(port);
        held.push_back(std::move(s));
    }
    return ports.size() == count ? ports : std::vector<std::uint16_t>{};
}

}  // namespace

std::uint16_t FreeLoopbackPort()
{
    const std::vector<std::uint16_t> ports = FreeLoopbackPorts(1);
    return ports.empty() ? 0 : ports[0];
}

bool WaitForLoopbackPort(std::uint16_t port, unsigned timeoutMs)
{
    WinsockUse winsock;
    return wintest::WaitUntil(
        [&] {
            fw::UniqueSocket s(socket(AF_INET, SOCK_STREAM, IPPROTO_TCP));
            const sockaddr_in address = Loopback(port);
            return connect(s.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
        },
        std::chrono::milliseconds(timeoutMs));
}

StandInService::StandInService() : m_folder("service")
{
    native::Run("mkdir -p " + native::Quote(m_folder.Linux() + "/state") + " " + native::Quote(m_folder.Linux() + "/src") +
                " " + native::Quote(m_folder.Linux() + "/ftp"));
    m_ports = FreeLoopbackPorts(kServerCount + 1);
    if (!m_ports.empty()) {
        m_ftpPort = m_ports.back();
        m_ports.pop_back();
    }
}

StandInService::~StandInService()
{
    StopFtp();
    Stop();
}

bool StandInService::Start(const std::vector<std::string>& extra)
{
    if (m_ports.size() != kServerCount) return false;
    Stop();
    const std::string state = m_folder.Linux() + "/state";
    std::string command = native::Quote(Bin("kelvara-service")) + " --state " + native::Quote(state);
    for (std::size_t i = 0; i < kServerCount; ++i)
        command += std::string(" --") + kServers[i] + "-port " + std::to_string(m_ports[i]);
    command += " --demo --patch-port " + std::to_string(m_ftpPort) + " --patch-user " + kFtpUser +
               " --patch-password " + kFtpPassword + " --patch-root " + native::Quote(m_folder.Linux() + "/ftp");
    for (const std::string& option : extra) command += " " + native::Quote(option);
    // The shell waits for "ready" in listen.txt and gives up as soon as the service has ended
    // (a port taken, a bad option), which the test could not see from here; an ended child of
    // the shell stays a zombie until the shell ends, so its state tells.
    const std::string listen = native::Quote(state + "/listen.txt");
    const std::string pidFile = native::Quote(state + "/pid");
    const int status = native::Run(
        "rm -f " + listen + "; " + command + " </dev/null >" + native::Quote(state + "/service.log") +
            " 2>&1 & pid=$!; echo $pid > " + pidFile + "; i=0; while [ $i -lt 600 ]; do grep -qx ready " + listen +
            " 2>/dev/null && exit 0; kill -0 $pid 2>/dev/null || exit 1; [ \"$(cut -d' ' -f3 /proc/$pid/stat 2>/dev/null)\" != Z ] || exit 1; sleep 0.05; i=$((i + 1)); done; exit 1",
        60000);
    m_servicePid = std::atoi(ReadText(native::WinePath(state + "/pid")).c_str());
    if (status == 0) return true;
    std::fprintf(stderr, "the stand-in service did not start:\n%s\n",
                 ReadText(native::WinePath(state + "/service.log")).c_str());
    Stop();
    return false;
}

bool StandInService::Kill()
{
    native::Stop(m_servicePid, "KILL");
    m_servicePid = 0;
    return true;
}

bool StandInService::Stop()
{
    native::Stop(m_servicePid, "TERM");
    m_servicePid = 0;
    return true;
}

bool StandInService::StartFtp(int bytesPerSecond)
{
    StopFtp();
    m_ftpPid = native::Start("exec " + native::Quote(KELVARA_PATCH_SERVER) + " " + std::to_string(m_ftpPort) + " " +
                             kFtpUser + " " + kFtpPassword + " " + native::Quote(m_folder.Linux() + "/ftp") + " " +
                             std::to_string(bytesPerSecond));
    return m_ftpPid > 0 && WaitForLoopbackPort(m_ftpPort, 15000);
}

void StandInService::StopFtp()
{
    native::Stop(m_ftpPid, "KILL");
    m_ftpPid = 0;
}

int StandInService::Admin(const std::vector<std::string>& args, std::string* out)
{
    const std::string output = m_folder.Linux() + "/admin.txt";
    std::string command = native::Quote(Bin("kelvara-admin")) + " --state " + native::Quote(m_folder.Linux() + "/state") +
                          " --patch-root " + native::Quote(m_folder.Linux() + "/ftp");
    for (const std::string& arg : args) command += " " + native::Quote(arg);
    const int status = native::Run(command + " >" + native::Quote(output) + " 2>&1");
    if (out) *out = ReadText(native::WinePath(output));
    return status;
}

int StandInService::Publish(const std::string& version, const std::vector<std::string>& arguments)
{
    std::vector<std::string> args{"publish", version};
    args.insert(args.end(), arguments.begin(), arguments.end());
    return Admin(args);
}

std::uint16_t StandInService::Port(const std::string& server) const
{
    if (server == "ftp") return m_ftpPort;
    for (std::size_t i = 0; i < m_ports.size(); ++i)
        if (server == kServers[i]) return m_ports[i];
    return 0;
}
