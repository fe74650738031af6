// Child processes of the end-to-end tests.
#include "service_process.h"

#include <netinet/in.h>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <sstream>
#include <thread>

extern char** environ;

namespace svc_test {
namespace {

// Starts the program with its output on a pipe (the read end is returned), or discarded (0 is
// returned); -1 when it cannot start.
int Spawn(const std::vector<std::string>& argv, int& pid, bool discard = false)
{
    int fds[2];
    // Thanks to O_CLOEXEC, neither pipe end survives exec in the child. Only the dup2 copy on
    // standard output does, so the read end sees end-of-file once the child exits.
    if (pipe2(fds, O_CLOEXEC) != 0) return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // In discard mode, standard output goes to /dev/null. Standard error is left as the test's own
    // in both modes.
    if (discard) posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    else posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    // posix_spawn does not search PATH, so argv[0] must be a path, such as "/usr/bin/python3" or a
    // build path.
    const int r = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent closes its write end whether or not the spawn succeeded. Otherwise a read would
    // never see end-of-file.
    close(fds[1]);
    if (r != 0) {
        close(fds[0]);
        pid = -1;
        return -1;
    }
    return fds[0];
}

int Wait(int pid)
{
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return -1;
    // A normal exit returns its status; a signal returns 128 plus the signal number, for example
    // 143 for SIGTERM. -1 means waitpid failed.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}  // namespace

bool ServiceProcess::Start(const std::string& stateDir, const std::vector<std::string>& extra)
{
    // Every server port is 0, so the service chooses free ports and reports them as "name host
    // port" lines before "ready".
    std::vector<std::string> argv = {m_program, "--state", stateDir, "--login-port", "0", "--cp-port", "0",
                                     "--syncmgr-port", "0", "--sync-port", "0", "--site-port", "0"};
    argv.insert(argv.end(), extra.begin(), extra.end());
    const int out = Spawn(argv, m_pid);
    if (out < 0) return false;
    std::string text;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // Reading stops at "ready\n", at the 30-second deadline, or at end-of-file if the service
    // exits early.
    while (text.find("ready\n") == std::string::npos && std::chrono::steady_clock::now() < deadline) {
        pollfd p{out, POLLIN, 0};
        if (poll(&p, 1, 200) <= 0) continue;
        char buffer[512];
        const ssize_t n = read(out, buffer, sizeof buffer);
        if (n <= 0) break;
        text.append(buffer, static_cast<std::size_t>(n));
    }
    close(out);
    std::istringstream lines(text);
    std::string name, host;
    unsigned port = 0;
    while (lines >> name && name != "ready" && lines >> host >> port) m_ports[name] = static_cast<std::uint16_t>(port);
    // Success needs "ready" and exactly five named ports, one for each port option passed as 0
    // above.
    return text.find("ready\n") != std::string::npos && m_ports.size() == 5;
}

int ServiceProcess::Stop(int signal)
{
    if (m_pid <= 0) return -1;
    kill(m_pid, signal);
    const int status = Wait(m_pid);
    // Resetting m_pid makes a later Stop, including the destructor's, return -1 without sending a
    // signal.
    m_pid = -1;
    return status;
}

std::uint16_t ServiceProcess::Port(const std::string& server) const
{
    auto it = m_ports.find(server);
    return it == m_ports.end() ? 0 : it->second;
}

int RunProgram(const std::vector<std::string>& argv, std::string* output)
{
    int pid = -1;
    const int out = Spawn(argv, pid);
    if (out < 0) return -1;
    std::string text;
    char buffer[4096];
    // The pipe is read to end-of-file before waiting, so a child with much output is not blocked
    // on a full pipe.
    for (ssize_t n; (n = read(out, buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<std::size_t>(n));
    close(out);
    if (output) *output = text;
    return Wait(pid);
}

int RunAdmin(const std::string& stateDir, const std::vector<std::string>& args, std::string* output)
{
    std::vector<std::string> argv = {KELVARA_ADMIN_EXE, "--state", stateDir};
    argv.insert(argv.end(), args.begin(), args.end());
    return RunProgram(argv, output);
}

int StartProgram(const std::vector<std::string>& argv)
{
    int pid = -1;
    const int out = Spawn(argv, pid, true);
    if (out >= 0) close(out);
    return pid;
}

int StopProgram(int pid)
{
    if (pid <= 0) return -1;
    kill(pid, SIGTERM);
    return Wait(pid);
}

bool WaitForPort(std::uint16_t port, int timeoutMs)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < deadline) {
        // A new socket is made for each attempt. For example, 15000 ms with 50 ms pauses allows
        // about 300 attempts.
        const int fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(port);
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        const bool up = connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
        close(fd);
        if (up) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

std::uint16_t FreePort()
{
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof a;
    std::uint16_t port = 0;
    // Binding to port 0 makes the system choose a port, and getsockname reads it back. The socket
    // is closed before returning, so another process may still take the port.
    if (bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
        getsockname(fd, reinterpret_cast<sockaddr*>(&a), &size) == 0)
        port = ntohs(a.sin_port);
    close(fd);
    return port;
}

}  // namespace svc_test
