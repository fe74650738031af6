// The stand-in service seen from a test under Wine: the native service run through
// sign_in_service.sh (Wine's "start /unix"), on free loopback ports kept across restarts, with
// its own state folder; the installation's "LOGIN_SVR" pointed at it through a user store.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace signin_test {

class StandInService {
public:
    // A fresh state folder of its own (removed by the destructor after a stop).
    StandInService();
    ~StandInService();
    StandInService(const StandInService&) = delete;
    StandInService& operator=(const StandInService&) = delete;

    // Starts the service with the extra options; true once every server listens.
    bool Start(const std::vector<std::string>& extra = {});
    bool Build();  // the native programs, when missing or out of date
    bool Kill();  // no close frames: the clients see their connections break
    bool Stop();  // the service's own orderly stop
    // kelvara-admin on the service's store; its exit status, its output in out.
    int Admin(const std::vector<std::string>& args, std::string* out = nullptr);

    std::uint16_t Port(const std::string& server) const;  // "login", "cp", "syncmgr", "sync", "site"
    // Points "LOGIN_SVR" of the user's SERVER_INFO store (KELVARA_USERDATA) at this service.
    void PointLoginServer() const;

private:
    bool Run(const std::vector<std::string>& args, int timeoutMs, int* status = nullptr);
    std::string m_unixDir;
    std::string m_windowsDir;
    int m_token = 0;
};

// Builds the native programs once per test program; false when that failed.
bool BuildService();

}  // namespace signin_test
