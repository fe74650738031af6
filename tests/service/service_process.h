// The service program run as the start script runs it: a child process on free ports, its
// "name host port" lines read from its output, stopped (or killed) at the end.
#pragma once

#include <signal.h>

#include <map>
#include <string>
#include <vector>

namespace svc_test {

class ServiceProcess {
public:
    ~ServiceProcess() { Stop(); }
    // Another build of the service program than this build's (the benchmark compares two).
    void SetProgram(const std::string& path) { m_program = path; }
    // Starts kelvara-service with the state folder, every port 0 and the extra arguments; true
    // once it printed "ready".
    bool Start(const std::string& stateDir, const std::vector<std::string>& extra = {});
    // SIGTERM and wait; the exit status, or -1.
    int Stop(int signal = SIGTERM);
    std::uint16_t Port(const std::string& server) const;
    int Pid() const { return m_pid; }

private:
    std::string m_program = KELVARA_SERVICE_EXE;
    int m_pid = -1;
    std::map<std::string, std::uint16_t> m_ports;
};

// Runs a program to its end: its exit status (or -1) and its standard output.
int RunProgram(const std::vector<std::string>& argv, std::string* output = nullptr);

// Runs kelvara-admin with the state folder and the arguments.
int RunAdmin(const std::string& stateDir, const std::vector<std::string>& args, std::string* output = nullptr);

// Starts a program in the background, its output discarded; the process id or -1. StopProgram
// ends it by that id (SIGTERM) and waits for it.
int StartProgram(const std::vector<std::string>& argv);
int StopProgram(int pid);

// True once something accepts connections on the loopback port.
bool WaitForPort(std::uint16_t port, int timeoutMs);

// A TCP port that was free a moment ago.
std::uint16_t FreePort();

}  // namespace svc_test
