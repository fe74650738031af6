// Processor time of processes and their children, read from /proc.
#include "bench/service/process_time.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace bench {

namespace {

// The fields of /proc/<pid>/stat after the command name (which may hold spaces and ends at the
// last ')'); fields[0] is the state, the third field of the file.
std::vector<std::string> StatFields(int pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text;
    std::getline(stat, text);
    std::vector<std::string> fields;
    const std::size_t close = text.rfind(')');
    if (close == std::string::npos || close + 2 > text.size()) return fields;
    std::istringstream in(text.substr(close + 2));
    for (std::string field; in >> field;) fields.push_back(field);
    return fields;
}

// A field by its number in proc(5), counted from 1; 0 when absent.
double StatField(const std::vector<std::string>& fields, int number)
{
    const std::size_t at = static_cast<std::size_t>(number - 3);
    return at < fields.size() ? std::strtod(fields[at].c_str(), nullptr) : 0;
}

constexpr int kParent = 4, kUser = 14, kSystem = 15, kChildrenUser = 16, kChildrenSystem = 17;

// The socket inode of the listening TCP socket on the port, from one of /proc/net/tcp{,6}.
unsigned long ListeningInode(const char* table, std::uint16_t port)
{
    std::ifstream in(table);
    std::string line;
    std::getline(in, line);  // the heading
    while (std::getline(in, line)) {
        char local[64] = {}, remote[64] = {};
        unsigned state = 0;
        unsigned long inode = 0;
        // sl local rem st tx:rx tr:when retrnsmt uid timeout inode
        if (std::sscanf(line.c_str(), " %*s %63s %63s %x %*s %*s %*s %*s %*s %lu", local, remote, &state, &inode) != 4)
            continue;
        const std::string address = local;
        const std::size_t colon = address.rfind(':');
        if (state == 0x0A && colon != std::string::npos &&
            std::strtoul(address.c_str() + colon + 1, nullptr, 16) == port)
            return inode;
    }
    return 0;
}

}  // namespace

double ProcessSeconds(int pid, double* system)
{
    const std::vector<std::string> fields = StatFields(pid);
    const double tick = static_cast<double>(sysconf(_SC_CLK_TCK));
    if (system) *system = StatField(fields, kSystem) / tick;
    return (StatField(fields, kUser) + StatField(fields, kSystem)) / tick;
}

int ListeningProcess(std::uint16_t port)
{
    unsigned long inode = ListeningInode("/proc/net/tcp", port);
    if (inode == 0) inode = ListeningInode("/proc/net/tcp6", port);
    if (inode == 0) return 0;
    const std::string target = "socket:[" + std::to_string(inode) + "]";
    std::error_code error;
    for (const auto& process : std::filesystem::directory_iterator("/proc", error)) {
        const std::string name = process.path().filename();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        std::error_code ignored;
        for (const auto& fd : std::filesystem::directory_iterator(process.path() / "fd", ignored)) {
            std::error_code unreadable;
            if (std::filesystem::read_symlink(fd.path(), unreadable) == target) return std::stoi(name);
        }
    }
    return 0;
}

double ProcessTreeSeconds(int pid)
{
    const std::vector<std::string> own = StatFields(pid);
    double ticks = StatField(own, kUser) + StatField(own, kSystem) + StatField(own, kChildrenUser) +
                   StatField(own, kChildrenSystem);
    std::error_code error;
    for (const auto& process : std::filesystem::directory_iterator("/proc", error)) {
        const std::string name = process.path().filename();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        const std::vector<std::string> child = StatFields(std::stoi(name));
        if (static_cast<int>(StatField(child, kParent)) == pid)
            ticks += StatField(child, kUser) + StatField(child, kSystem);
    }
    return ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
}

}  // namespace bench
