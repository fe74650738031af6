// CAutoLoginStore: the user's groups and logins as the component holds them in memory, with the
// rules they keep: unique group names, URLs unique over the whole store, the default group seq 1,
// and one login (user id, password, security flag) per domain. Lookups by URL and by domain use
// indexes, keeping the answer a walk in map order would give.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

struct AutoLoginEntry {
    int seq = 0;
    int g_seq = 0;
    std::string url;
    std::string userid;
    std::string passwd;  // plain text; encoded only on the wire
    std::string desc;
    int is_security = 0;
    std::string domain;
};

struct AutoLoginGroup {
    int seq = 0;
    std::string name;
    std::map<std::string, AutoLoginEntry> entries;  // by URL
};

// The data manager's return codes.
namespace alcode {
constexpr int kDone = 100;
constexpr int kExistsOrNotFound = 200;
constexpr int kNoSuchGroup = 210;
constexpr int kAlreadyPresent = 220;
constexpr int kTargetGroupMissing = 230;
constexpr int kSendFailed = 800;
constexpr int kEmptyField = 900;
}  // namespace alcode

// What an entry holds besides its place in the store.
struct AutoLoginValues {
    std::string userid;
    std::string passwd;
    std::string desc;
    int is_security = 0;
};

class CAutoLoginStore {
public:
    static constexpr int kDefaultGroupSeq = 1;

    void Clear();

    // Each change returns 100 or the data manager's code for its refusal; a refusal changes nothing.
    // seq <= 0 takes the next sequence number. seqOut receives the seq the server is told.
    int AddGroup(const std::string& name, int seq, int* seqOut = nullptr);
    int RenameGroup(const std::string& oldName, const std::string& newName, int* seqOut = nullptr);
    int DeleteGroup(const std::string& name, int* seqOut = nullptr);
    // An empty group name is the default group. sharedOut receives the URLs of other entries whose
    // login changed because they share the domain.
    int AddEntry(const std::string& groupName, const std::string& url, const AutoLoginValues& values,
                 const std::string& domain, int seq, int* seqOut = nullptr,
                 std::vector<std::string>* sharedOut = nullptr);
    // Checks the new URL and the target group before it changes anything.
    int ModifyEntry(const std::string& url, const std::string& newUrl, bool moveGroup, const std::string& newGroupName,
                    const AutoLoginValues& values, int* seqOut = nullptr, std::vector<std::string>* sharedOut = nullptr);
    int DeleteEntry(const std::string& url, int* seqOut = nullptr);

    const AutoLoginGroup* FindGroup(const std::string& name) const;
    const AutoLoginGroup* FindGroupBySeq(int seq) const;
    // The entry of that URL and its group, or null.
    const AutoLoginEntry* FindByUrl(std::string_view url, const AutoLoginGroup** group = nullptr) const;
    // The first entry of the domain in map order (groups, then entries), or null.
    const AutoLoginEntry* FindByDomain(std::string_view domain, const AutoLoginGroup** group = nullptr) const;

    const std::map<std::string, AutoLoginGroup>& Groups() const { return m_groups; }
    int LastSeq() const { return m_lastSeq; }
    void SetLastSeq(int seq) { m_lastSeq = seq; }

private:
    // Where an entry lives. Map nodes keep their place while they exist, re-keying included.
    struct Place {
        AutoLoginGroup* group;
        AutoLoginEntry* entry;
    };
    struct TextHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>()(text); }
    };
    template <class Value>
    using TextMap = std::unordered_map<std::string, Value, TextHash, std::equal_to<>>;
    // A domain's entries in map order: by group name, then by URL.
    using DomainEntries = std::map<std::pair<std::string, std::string>, Place>;

    int NextSeq();
    AutoLoginEntry* FindMutable(const std::string& url, AutoLoginGroup** group);
    void IndexEntry(AutoLoginGroup& group, AutoLoginEntry& entry);
    void UnindexEntry(const AutoLoginGroup& group, const AutoLoginEntry& entry);
    void ShareLogin(const AutoLoginEntry& from, std::vector<std::string>* sharedOut);

    std::map<std::string, AutoLoginGroup> m_groups;
    std::unordered_map<int, std::string> m_groupBySeq;  // first group registered with each seq
    TextMap<Place> m_byUrl;
    TextMap<DomainEntries> m_byDomain;
    int m_lastSeq = 0;
};
