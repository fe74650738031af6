// The stand-in service for the launcher's tests under Wine: the native kelvara-service on free
// ports, its FTP patch server (pyftpdlib, read-only account) over a root that kelvara-admin
// publishes into, each started and stopped on its own.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "native_command.h"

class StandInService {
public:
    StandInService();
    ~StandInService();
    StandInService(const StandInService&) = delete;
    StandInService& operator=(const StandInService&) = delete;

    // bytesPerSecond > 0 holds downloads to that rate. The same port each time.
    bool StartFtp(int bytesPerSecond = 0);
    void StopFtp();
    // kelvara-service on free ports, naming the FTP server in its answers.
    bool StartServers();
    std::uint16_t LoginPort() const { return m_loginPort; }

    // kelvara-admin publish VERSION with its arguments (files named by their Linux paths).
    int Publish(const std::string& version, const std::vector<std::string>& arguments);
    // Where the files to publish are written (Wine path) and their Linux twin.
    std::string Source() const { return m_folder.Wine() + "\\src"; }
    std::string LinuxSource() const { return m_folder.Linux() + "/src"; }
    // The FTP root as the test writes into it.
    std::string FtpRoot() const { return m_folder.Wine() + "\\ftp"; }

private:
    native::TempFolder m_folder;
    std::uint16_t m_ftpPort = 0;
    std::uint16_t m_loginPort = 0;
    int m_ftpPid = 0;
    int m_servicePid = 0;
};

// A loopback port that was free a moment ago.
std::uint16_t FreeLoopbackPort();
// True once something accepts connections on the loopback port.
bool WaitForLoopbackPort(std::uint16_t port, unsigned timeoutMs);
