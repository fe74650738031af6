// The stand-in service from a test under Wine.
#include "stand_in_service.h"

#include <winsock2.h>
#include <windows.h>

#include <fstream>
#include <iterator>
#include <sstream>

#include "framework/handle.h"

namespace {

// StartFtp and StartServers both receive this account, so the service names the same login in its
// answers that the FTP server accepts.
constexpr const char kFtpUser[] = "kelvara";
constexpr const char kFtpPassword[] = "kelvara-patch";

// The directory is joined with '/', so the result is a host path and is used only inside native
// command lines.
std::string Bin(const char* program) { return std::string(KELVARA_SERVICE_BIN_DIR) + "/" + program; }

}  // namespace

// Binding to port 0 lets the system pick a port, and getsockname reports it. The port is known to
// be free only at the moment of the call. Returns 0 when the socket or the bind fails.
std::uint16_t FreeLoopbackPort()
{
    fw::UniqueSocket s(socket(AF_INET, SOCK_STREAM, IPPROTO_TCP));
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (!s || bind(s.get(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) return 0;
    int length = sizeof address;
    getsockname(s.get(), reinterpret_cast<sockaddr*>(&address), &length);
    return ntohs(address.sin_port);
}

bool WaitForLoopbackPort(std::uint16_t port, unsigned timeoutMs)
{
    // A fresh socket is used for each attempt, every 50 ms. The bound includes timeoutMs itself,
    // so 15000 gives 301 attempts.
    for (unsigned waited = 0; waited <= timeoutMs; waited += 50) {
        fw::UniqueSocket s(socket(AF_INET, SOCK_STREAM, IPPROTO_TCP));
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (connect(s.get(), reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) return true;
        Sleep(50);
    }
    return false;
}

StandInService::StandInService() : m_folder("service")
{
    // The src and ftp folders are made on the Linux side before anything publishes or serves from
    // them. The FTP port is picked once here, so each StartFtp reuses it, and StartServers hands
    // the same port to the service.
    native::Run("mkdir -p " + native::Quote(m_folder.Linux() + "/src") + " " + native::Quote(m_folder.Linux() + "/ftp"));
    m_ftpPort = FreeLoopbackPort();
}

StandInService::~StandInService()
{
    // Stops the FTP server first and then the service.
    StopFtp();
    native::Stop(m_servicePid);
}

bool StandInService::StartFtp(int bytesPerSecond)
{
    // A running server is stopped first, so a second call restarts it on the same port with the
    // new rate. Success needs the port to accept connections within 15 s.
    StopFtp();
    m_ftpPid = native::Start("exec /usr/bin/python3 " + native::Quote(std::string(KELVARA_LAUNCHER_TEST_DIR) + "/ftp_server.py") +
                             " " + std::to_string(m_ftpPort) + " " + kFtpUser + " " + kFtpPassword + " " +
                             native::Quote(m_folder.Linux() + "/ftp") + " " + std::to_string(bytesPerSecond));
    return m_ftpPid > 0 && WaitForLoopbackPort(m_ftpPort, 15000);
}

void StandInService::StopFtp()
{
    native::Stop(m_ftpPid, "KILL");
    // Clearing the pid keeps a later StopFtp or the destructor from stopping it again.
    m_ftpPid = 0;
}

bool StandInService::StartServers()
{
    const std::string state = m_folder.Linux() + "/state";
    // Every listener except the patch one gets port 0, so the service picks its own ports. The
    // patch options point it at the FTP server's port, account and root.
    m_servicePid = native::Start(
        "exec " + native::Quote(Bin("kelvara-service")) + " --state " + native::Quote(state) +
        " --login-port 0 --cp-port 0 --syncmgr-port 0 --sync-port 0 --site-port 0 --patch-port " +
        std::to_string(m_ftpPort) + " --patch-user " + kFtpUser + " --patch-password " + kFtpPassword +
        " --patch-root " + native::Quote(m_folder.Linux() + "/ftp"));
    if (m_servicePid <= 0) return false;
    // The service reports its listeners in state/listen.txt, which is read here through its Wine
    // path. The file is polled every 50 ms for up to 30 s until it contains ready.
    const std::string listen = native::WinePath(state + "/listen.txt");
    for (int waited = 0; waited < 30000; waited += 50) {
        std::ifstream in(listen);
        const std::string text((std::istreambuf_iterator<char>(in)), {});
        if (text.find("ready") != std::string::npos) {
            std::istringstream lines(text);
            std::string name, address;
            int port = 0;
            // Each entry is read as a name, an address and a port, up to the word ready. Only the
            // port named login is kept.
            while (lines >> name) {
                if (name == "ready") break;
                lines >> address >> port;
                if (name == "login") m_loginPort = static_cast<std::uint16_t>(port);
            }
            // A ready file without a login entry still counts as failure.
            return m_loginPort != 0;
        }
        Sleep(50);
    }
    return false;
}

int StandInService::Publish(const std::string& version, const std::vector<std::string>& arguments)
{
    std::string command = native::Quote(Bin("kelvara-admin")) + " --state " + native::Quote(m_folder.Linux() + "/state") +
                          " --patch-root " + native::Quote(m_folder.Linux() + "/ftp") + " publish " + native::Quote(version);
    // Each argument is quoted on its own, so a Linux path with spaces stays a single argument.
    for (const std::string& argument : arguments) command += " " + native::Quote(argument);
    // Output is discarded, and the command's result from native::Run is returned.
    return native::Run(command + " >/dev/null 2>&1");
}
