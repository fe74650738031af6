// The stand-in service seen from a test under Wine: the native kelvara-service with the demo
// member, on free loopback ports chosen at the first start and kept across restarts, its FTP
// patch server (service/patch_server.sh, read-only account, optionally held to a rate) over a
// root that kelvara-admin publishes into, and kelvara-admin on the service's store. Everything
// lives in a folder of its own below /tmp, removed by the destructor.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/native_command.h"

class StandInService {
public:
    StandInService();
    ~StandInService();
    StandInService(const StandInService&) = delete;
    StandInService& operator=(const StandInService&) = delete;

    // Starts kelvara-service with the extra options, naming the FTP server in its answers; true
    // once every server listens, false when it ended or did not get there in time.
    bool Start(const std::vector<std::string>& extra = {});
    bool Kill();  // SIGKILL, no close frames: the clients see their connections break
    bool Stop();  // the service's own orderly stop (SIGTERM), waited for

    // The FTP server; bytesPerSecond > 0 holds downloads to that rate. The same port each time.
    bool StartFtp(int bytesPerSecond = 0);
    void StopFtp();

    // kelvara-admin on the service's store and FTP root: its exit status, its output in out.
    int Admin(const std::vector<std::string>& args, std::string* out = nullptr);
    // kelvara-admin publish VERSION with its arguments (files named by their Linux paths).
    int Publish(const std::string& version, const std::vector<std::string>& arguments);

    // The kept port of "login", "cp", "syncmgr", "sync", "site" or "ftp"; 0 for another name.
    std::uint16_t Port(const std::string& server) const;

    // Where the files to publish are written (Wine path) and their Linux twin.
    std::string Source() const { return m_folder.Wine() + "\\src"; }
    std::string LinuxSource() const { return m_folder.Linux() + "/src"; }
    // The FTP root as the test writes into it.
    std::string FtpRoot() const { return m_folder.Wine() + "\\ftp"; }

private:
    native::TempFolder m_folder;
    std::vector<std::uint16_t> m_ports;  // the service's five servers, in the order of kServers
    std::uint16_t m_ftpPort = 0;
    int m_servicePid = 0;
    int m_ftpPid = 0;
};

// A loopback port that was free a moment ago.
std::uint16_t FreeLoopbackPort();
// True once something accepts connections on the loopback port.
bool WaitForLoopbackPort(std::uint16_t port, unsigned timeoutMs);
