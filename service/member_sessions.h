// Which peer addresses may reach a member's groups and logins: the address of the member's
// signed-in synchronisation connection, and for a minute after it ends the address that held
// it, so that the client's reconnection every 15 s is not locked out meanwhile.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <string>

namespace svc {

class MemberSessions {
public:
    // How long, in seconds, an address keeps its access after the member's session there ended.
    static constexpr std::int64_t kGraceSeconds = 60;

    // The member's session is now held from `address`; a session the member held from another
    // address ends at `now`.
    void Begin(const std::string& uid, const std::string& address, std::int64_t now);
    // The member's session from `address` ended at `now` (nothing when it is not held there).
    void End(const std::string& uid, const std::string& address, std::int64_t now);
    // True while the member's session is held from `address`, and for kGraceSeconds after it ended.
    bool Serves(const std::string& uid, const std::string& address, std::int64_t now);

    // The address part of a peer text "a.b.c.d:port".
    static std::string AddressOf(const std::string& peer);

private:
    static constexpr std::int64_t kHeld = INT64_MAX;
    void DropExpired(std::int64_t now);

    std::mutex m_lock;
    // uid -> address -> end time in seconds, or kHeld.
    std::map<std::string, std::map<std::string, std::int64_t>> m_members;
    std::int64_t m_lastSweep = 0;
};

}  // namespace svc
