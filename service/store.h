// The service's store: members, their groups and logins, published client versions and the
// synchronisation server's sessions. Every operation is one transaction: it is applied whole or
// not at all. Operations return an answer code (answer_codes.h) or kStoreFailed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace svc {

constexpr int kStoreFailed = -1;

// The group of seq 1 that every member has and cannot delete; the client tells the user that
// "Default 그룹" cannot be deleted.
constexpr const char* kDefaultGroupName = "Default";

struct Member {
    std::string uid;
    std::string password;  // as the member signs in; the store keeps only a salted hash
    std::string name;
    std::string email;
    std::string jumin;  // the 13 digits; the store keeps only a hash, to refuse a second registration
};

struct MemberRow {
    std::string uid;
    std::string name;
    std::string email;
    int status = 0;            // 0 usable, else "member not usable"
    std::int64_t expires = 0;  // seconds since 1970; 0 never
    std::int64_t created = 0;
};

struct GroupRow {
    int seq = 0;
    std::string name;
};

struct EntryRow {
    int seq = 0;
    int gSeq = 0;
    std::string url;
    std::string userid;
    std::string passwd;  // as the client sends it
    std::string desc;
    int isSecurity = 0;
    std::string domain;
};

// One change of a member's groups and logins, as the client-processing server's requests carry it.
struct Change {
    enum Kind { AddGroup, ModifyGroup, DeleteGroup, AddEntry, ModifyEntry, DeleteEntry };
    Kind kind = AddGroup;
    int seq = 0;
    std::string name;  // the group's name (add) or new name (modify)
    EntryRow entry;    // AddEntry, ModifyEntry (entry.seq == seq)
};

struct Release {
    std::string version;
    std::string setupPath;  // FTP path of the full setup file, or empty
    std::string patchPath;  // FTP folder of the patch to this version, or empty
    std::int64_t published = 0;
};

struct SessionRow {
    std::string uid;
    std::string instance;  // which service process holds it
    unsigned connection = 0;
    std::string peer;
    std::int64_t since = 0;
};

class Store {
public:
    virtual ~Store() = default;

    // Creates the tables when they are missing; false when the store cannot be used.
    virtual bool Prepare() = 0;

    // kOk, kIdRegistered, kJuminRegistered. A new member gets the default group (seq 1).
    virtual int AddMember(const Member& member) = 0;
    // kOk, kNotMember, kWrongPassword, kMemberNotUsable.
    virtual int CheckPassword(const std::string& uid, const std::string& password) = 0;
    // kOk, kNotMember, kExpired.
    virtual int CheckExpiry(const std::string& uid, std::int64_t now) = 0;
    virtual int ListMembers(std::vector<MemberRow>& out) = 0;

    // kOk with every group and login of the member (empty for an unknown member).
    virtual int LoadLogins(const std::string& uid, std::vector<GroupRow>& groups, std::vector<EntryRow>& entries) = 0;
    // Applies the changes in order, all or none: kOk, or the code of the first change refused.
    virtual int ApplyChanges(const std::string& uid, const std::vector<Change>& changes) = 0;

    // kOk, or kAlreadyPresent when the version was published before.
    virtual int AddRelease(const Release& release) = 0;
    // Oldest first.
    virtual int ListReleases(std::vector<Release>& out) = 0;

    // Replaces the member's session row.
    virtual int PutSession(const SessionRow& session) = 0;
    // Removes the member's row if it is still this connection's.
    virtual int DropSession(const std::string& uid, const std::string& instance, unsigned connection) = 0;
    // Removes every row of a service process (at its start and end).
    virtual int DropSessions(const std::string& instance) = 0;
    virtual int ListSessions(std::vector<SessionRow>& out) = 0;
};

}  // namespace svc
