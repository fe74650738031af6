// The addresses that hold, or recently held, a member's synchronisation session.
#include "service/member_sessions.h"

#include <iterator>

namespace svc {

// Every address the member already holds is ended at `now` before `address` is marked held, so at
// most one address per member is ever held; when `address` itself was held, the loop ends it
// briefly and the line after marks it held again.
void MemberSessions::Begin(const std::string& uid, const std::string& address, std::int64_t now)
{
    std::lock_guard lock(m_lock);
    // Sweeping here and in End, but not in Serves, keeps the map from growing with ended entries;
    // Serves needs no sweep because it checks the grace itself.
    DropExpired(now);
    auto& addresses = m_members[uid];
    for (auto& [other, ended] : addresses)
        if (ended == kHeld) ended = now;
    addresses[address] = kHeld;
}

// Only a held entry is ended: ending an address that already ended keeps its first end time, so
// repeated calls cannot stretch its grace.
void MemberSessions::End(const std::string& uid, const std::string& address, std::int64_t now)
{
    std::lock_guard lock(m_lock);
    DropExpired(now);
    auto member = m_members.find(uid);
    if (member == m_members.end()) return;
    auto held = member->second.find(address);
    if (held != member->second.end() && held->second == kHeld) held->second = now;
}

// The grace test is inclusive: a session that ended at 100 still serves at 160 and stops at 161.
// An ended entry the sweep has not yet removed is refused here all the same.
bool MemberSessions::Serves(const std::string& uid, const std::string& address, std::int64_t now)
{
    std::lock_guard lock(m_lock);
    auto member = m_members.find(uid);
    if (member == m_members.end()) return false;
    auto entry = member->second.find(address);
    return entry != member->second.end() && (entry->second == kHeld || now - entry->second <= kGraceSeconds);
}

std::string MemberSessions::AddressOf(const std::string& peer)
{
    const std::size_t colon = peer.rfind(':');
    return colon == std::string::npos ? peer : peer.substr(0, colon);
}

void MemberSessions::DropExpired(std::int64_t now)
{
    // Ended sessions are forgotten once their grace is over, in one pass a minute at most.
    if (now - m_lastSweep < kGraceSeconds) return;
    m_lastSweep = now;
    for (auto member = m_members.begin(); member != m_members.end();) {
        auto& addresses = member->second;
        for (auto entry = addresses.begin(); entry != addresses.end();) {
            // Held entries carry INT64_MAX and are never removed; ended ones go once more than
            // kGraceSeconds have passed, the same bound Serves uses.
            if (entry->second != kHeld && now - entry->second > kGraceSeconds) entry = addresses.erase(entry);
            else ++entry;
        }
        // A member left with no addresses is removed, so the map holds only members with a held or
        // recent session.
        member = addresses.empty() ? m_members.erase(member) : std::next(member);
    }
}

}  // namespace svc
