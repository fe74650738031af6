// The store's changes and lookups, and the indexes that keep lookups from walking the store.
#include "autologin/autologin_store.h"

// The sequence counter is reset too, so the next NextSeq gives 1.
void CAutoLoginStore::Clear()
{
    m_groups.clear();
    m_groupBySeq.clear();
    m_byUrl.clear();
    m_byDomain.clear();
    m_lastSeq = 0;
}

// Pre-increment: after SetLastSeq(7) the next number is 8.
int CAutoLoginStore::NextSeq() { return ++m_lastSeq; }

int CAutoLoginStore::AddGroup(const std::string& name, int seq, int* seqOut)
{
    if (m_groups.count(name)) return alcode::kExistsOrNotFound;
    // A given seq is used as is and does not raise m_lastSeq.
    if (seq <= 0) seq = NextSeq();
    AutoLoginGroup& group = m_groups[name];
    group.seq = seq;
    group.name = name;
    // emplace keeps the first group registered with a seq; a later group with the same seq is not
    // indexed by it.
    m_groupBySeq.emplace(seq, name);
    if (seqOut) *seqOut = seq;
    return alcode::kDone;
}

int CAutoLoginStore::RenameGroup(const std::string& oldName, const std::string& newName, int* seqOut)
{
    // The new name is checked first, so renaming a group to its own name answers 220.
    if (m_groups.count(newName)) return alcode::kAlreadyPresent;
    auto it = m_groups.find(oldName);
    if (it == m_groups.end()) return alcode::kNoSuchGroup;
    // Entries are unindexed under the old name because the domain index keys on the group name,
    // and reindexed under the new one below.
    for (const auto& [url, entry] : it->second.entries) UnindexEntry(it->second, entry);
    // extract and insert move the node without copying, so the group and its entries keep their
    // addresses.
    auto node = m_groups.extract(it);
    node.key() = newName;
    node.mapped().name = newName;
    AutoLoginGroup& group = m_groups.insert(std::move(node)).position->second;
    for (auto& [url, entry] : group.entries) IndexEntry(group, entry);
    auto bySeq = m_groupBySeq.find(group.seq);
    // Updated only when the seq index pointed at this group.
    if (bySeq != m_groupBySeq.end() && bySeq->second == oldName) bySeq->second = newName;
    if (seqOut) *seqOut = group.seq;
    return alcode::kDone;
}

int CAutoLoginStore::DeleteGroup(const std::string& name, int* seqOut)
{
    auto it = m_groups.find(name);
    if (it == m_groups.end()) return alcode::kNoSuchGroup;
    // The default group (seq 1) cannot be deleted and answers 220.
    if (it->second.seq == kDefaultGroupSeq) return alcode::kAlreadyPresent;
    for (const auto& [url, entry] : it->second.entries) UnindexEntry(it->second, entry);
    const int seq = it->second.seq;
    auto bySeq = m_groupBySeq.find(seq);
    if (bySeq != m_groupBySeq.end() && bySeq->second == name) m_groupBySeq.erase(bySeq);
    m_groups.erase(it);
    if (seqOut) *seqOut = seq;
    return alcode::kDone;
}

int CAutoLoginStore::AddEntry(const std::string& groupName, const std::string& url, const AutoLoginValues& values,
                              const std::string& domain, int seq, int* seqOut, std::vector<std::string>* sharedOut)
{
    AutoLoginGroup* group = nullptr;
    if (groupName.empty()) {
        // An empty name means the group registered for seq 1; none registered answers 210.
        auto bySeq = m_groupBySeq.find(kDefaultGroupSeq);
        if (bySeq != m_groupBySeq.end()) group = &m_groups.at(bySeq->second);
    } else {
        auto it = m_groups.find(groupName);
        if (it != m_groups.end()) group = &it->second;
    }
    if (!group) return alcode::kNoSuchGroup;
    // URLs are unique over the whole store, not only within the group.
    if (m_byUrl.count(url)) return alcode::kAlreadyPresent;
    if (seq <= 0) seq = NextSeq();
    AutoLoginEntry& entry = group->entries[url];
    entry.seq = seq;
    entry.g_seq = group->seq;
    entry.url = url;
    entry.userid = values.userid;
    entry.passwd = values.passwd;
    entry.desc = values.desc;
    entry.is_security = values.is_security;
    entry.domain = domain;
    IndexEntry(*group, entry);
    // ShareLogin must follow IndexEntry, since it reads the domain index for this entry.
    ShareLogin(entry, sharedOut);
    if (seqOut) *seqOut = seq;
    return alcode::kDone;
}

int CAutoLoginStore::ModifyEntry(const std::string& url, const std::string& newUrl, bool moveGroup,
                                 const std::string& newGroupName, const AutoLoginValues& values, int* seqOut,
                                 std::vector<std::string>* sharedOut)
{
    AutoLoginGroup* group = nullptr;
    // A URL not in the store answers 210.
    if (!FindMutable(url, &group)) return alcode::kNoSuchGroup;
    // Everything is checked before anything changes, so that a refusal leaves the entry as the
    // server has it. A new URL that is present anywhere, the entry's own included, is refused.
    const bool rekey = !newUrl.empty();
    // The new URL is looked up in every group, the entry's own URL included, so a new_url equal to
    // url is refused.
    if (rekey && m_byUrl.count(newUrl)) return alcode::kAlreadyPresent;
    AutoLoginGroup* target = group;
    if (moveGroup) {
        auto it = m_groups.find(newGroupName);
        if (it == m_groups.end()) return alcode::kTargetGroupMissing;
        target = &it->second;
    }

    // Unindexed before its fields change, because UnindexEntry finds the index keys from the
    // entry's URL and domain.
    auto node = group->entries.extract(url);
    UnindexEntry(*group, node.mapped());
    AutoLoginEntry& moving = node.mapped();
    moving.userid = values.userid;
    moving.passwd = values.passwd;
    moving.desc = values.desc;
    moving.is_security = values.is_security;
    if (rekey) {
        node.key() = newUrl;
        moving.url = newUrl;
    }
    // The entry keeps its own seq; only its group seq follows the target.
    moving.g_seq = target->seq;
    AutoLoginEntry& entry = target->entries.insert(std::move(node)).position->second;
    IndexEntry(*target, entry);
    ShareLogin(entry, sharedOut);
    if (seqOut) *seqOut = entry.seq;
    return alcode::kDone;
}

int CAutoLoginStore::DeleteEntry(const std::string& url, int* seqOut)
{
    AutoLoginGroup* group = nullptr;
    AutoLoginEntry* entry = FindMutable(url, &group);
    // A missing URL answers 200.
    if (!entry) return alcode::kExistsOrNotFound;
    const int seq = entry->seq;
    // Unindexed before erasing, while the entry's URL and domain can still be read.
    UnindexEntry(*group, *entry);
    group->entries.erase(url);
    if (seqOut) *seqOut = seq;
    return alcode::kDone;
}

const AutoLoginGroup* CAutoLoginStore::FindGroup(const std::string& name) const
{
    auto it = m_groups.find(name);
    return it == m_groups.end() ? nullptr : &it->second;
}

const AutoLoginGroup* CAutoLoginStore::FindGroupBySeq(int seq) const
{
    auto it = m_groupBySeq.find(seq);
    return it == m_groupBySeq.end() ? nullptr : FindGroup(it->second);
}

const AutoLoginEntry* CAutoLoginStore::FindByUrl(std::string_view url, const AutoLoginGroup** group) const
{
    auto it = m_byUrl.find(url);
    if (it == m_byUrl.end()) return nullptr;
    if (group) *group = it->second.group;
    return it->second.entry;
}

const AutoLoginEntry* CAutoLoginStore::FindByDomain(std::string_view domain, const AutoLoginGroup** group) const
{
    auto it = m_byDomain.find(domain);
    if (it == m_byDomain.end() || it->second.empty()) return nullptr;
    // The smallest (group name, URL) key wins: group "a" with URL "z" comes before group "b" with
    // URL "a".
    const Place& first = it->second.begin()->second;
    if (group) *group = first.group;
    return first.entry;
}

AutoLoginEntry* CAutoLoginStore::FindMutable(const std::string& url, AutoLoginGroup** group)
{
    // group must not be null; unlike FindByUrl, it is always written on a hit.
    auto it = m_byUrl.find(url);
    if (it == m_byUrl.end()) return nullptr;
    *group = it->second.group;
    return it->second.entry;
}

void CAutoLoginStore::IndexEntry(AutoLoginGroup& group, AutoLoginEntry& entry)
{
    // A URL already indexed is overwritten with the new place.
    m_byUrl[entry.url] = {&group, &entry};
    auto domain = m_byDomain.find(entry.domain);
    if (domain == m_byDomain.end()) domain = m_byDomain.emplace(entry.domain, DomainEntries()).first;
    // Keyed by (group name, URL) so the first entry is the one a walk of the groups in map order
    // would meet first.
    domain->second[{group.name, entry.url}] = {&group, &entry};
}

void CAutoLoginStore::UnindexEntry(const AutoLoginGroup& group, const AutoLoginEntry& entry)
{
    m_byUrl.erase(entry.url);
    auto it = m_byDomain.find(entry.domain);
    if (it == m_byDomain.end()) return;
    it->second.erase({group.name, entry.url});
    // An emptied domain is removed, so every domain key holds at least one entry.
    if (it->second.empty()) m_byDomain.erase(it);
}

void CAutoLoginStore::ShareLogin(const AutoLoginEntry& from, std::vector<std::string>* sharedOut)
{
    // Requires from to be indexed already; the domain lookup is dereferenced unchecked.
    for (auto& [key, place] : m_byDomain.find(from.domain)->second) {
        if (place.entry == &from) continue;
        AutoLoginEntry& other = *place.entry;
        // Entries already holding the same login are skipped, so sharedOut lists only entries that
        // changed; descriptions are never shared.
        if (other.userid == from.userid && other.passwd == from.passwd && other.is_security == from.is_security)
            continue;
        other.userid = from.userid;
        other.passwd = from.passwd;
        other.is_security = from.is_security;
        if (sharedOut) sharedOut->push_back(other.url);
    }
}
