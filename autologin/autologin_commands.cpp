// The store commands of "ATLN_DATA_MGR".
#include "autologin/autologin_commands.h"

#include <string>

#include "framework/cp949.h"

namespace autologin {

namespace {

// Writes the entry and its group name into the answer, overwriting any request fields of the same
// names.
void AnswerEntry(CKSMPParser& message, const AutoLoginGroup& group, const AutoLoginEntry& entry)
{
    message.SetString("group_name", group.name.c_str());
    message.SetString("url", entry.url.c_str());
    message.SetString("userid", entry.userid.c_str());
    message.SetString("passwd", entry.passwd.c_str());
    message.SetString("desc", entry.desc.c_str());
    message.SetInt("is_security", entry.is_security);
}

AutoLoginValues ValuesOf(const CKSMPParser& message)
{
    return {message.GetString("userid"), message.GetString("passwd"), message.GetString("desc"),
            message.GetInt("is_security")};
}

// Only the text "false", in any letter case, holds the request back.
bool HoldsBack(const CKSMPParser& message)
{
    return fw::ToLower(message.GetString("send_to_server")) == "false";
}

// The request's packet text is returned in "snd_packet" for the caller to send inside its own
// upload; nothing is added to outgoing.
void HandBack(CKSMPParser& message, const CKSMPParser& request)
{
    const std::string packet = request.GetPacketText();
    message.SetData("snd_packet", packet.data(), static_cast<int>(packet.size()));
}

// Builds one modify request from the current values of each entry whose login ShareLogin
// overwrote; URLs no longer found are skipped.
void QueueShared(const CAutoLoginStore& store, const ServerSession& session, const std::vector<std::string>& shared,
                 std::vector<CKSMPParser>& outgoing)
{
    for (const std::string& url : shared)
        if (const AutoLoginEntry* entry = store.FindByUrl(url)) outgoing.push_back(ModifyEntryRequest(session, *entry));
}

// Writes the names at indexes 0 to n-1 in name order and returns the count, so "group_list"
// answers the number of groups (0 for an empty store) rather than 100.
int GroupList(const CAutoLoginStore& store, CKSMPParser& message)
{
    int i = 0;
    for (const auto& [name, group] : store.Groups()) message.SetString(i++, name.c_str());
    return i;
}

// An unknown group answers -1. Otherwise entries are written under prefixed keys in URL order: two
// entries give "0_url", "1_url" and so on, and answer 2.
int GroupEntries(const CAutoLoginStore& store, CKSMPParser& message)
{
    const AutoLoginGroup* group = store.FindGroup(message.GetString("group_name"));
    if (!group) return -1;
    int i = 0;
    for (const auto& [url, entry] : group->entries) {
        const std::string prefix = std::to_string(i++) + "_";
        message.SetString(prefix + "url", entry.url.c_str());
        message.SetString(prefix + "desc", entry.desc.c_str());
        message.SetString(prefix + "userid", entry.userid.c_str());
    }
    return i;
}

// An empty or absent key answers 900 and a miss answers 200; a domain lookup answers the domain's
// first entry by group name, then URL.
int Lookup(const CAutoLoginStore& store, CKSMPParser& message, bool byDomain)
{
    const std::string_view key = message.GetString(byDomain ? "domain" : "url");
    if (key.empty()) return alcode::kEmptyField;
    const AutoLoginGroup* group = nullptr;
    const AutoLoginEntry* entry = byDomain ? store.FindByDomain(key, &group) : store.FindByUrl(key, &group);
    if (!entry) return alcode::kExistsOrNotFound;
    AnswerEntry(message, *group, *entry);
    return alcode::kDone;
}

int AddGroup(CAutoLoginStore& store, const ServerSession& session, CKSMPParser& message,
             std::vector<CKSMPParser>& outgoing)
{
    const std::string name = message.GetString("group_name");
    if (name.empty()) return alcode::kEmptyField;
    int seq = 0;
    // seq 0 makes the store take its next sequence number, which the server request then carries.
    const int result = store.AddGroup(name, 0, &seq);
    if (result != alcode::kDone) return result;
    CKSMPParser request = AddGroupRequest(session, seq, name);
    // A held-back add is answered with its packet instead of being sent.
    if (HoldsBack(message)) HandBack(message, request);
    else outgoing.push_back(std::move(request));
    return result;
}

int ModifyGroup(CAutoLoginStore& store, const ServerSession& session, CKSMPParser& message,
                std::vector<CKSMPParser>& outgoing)
{
    const std::string oldName = message.GetString("old_group_name");
    const std::string newName = message.GetString("new_group_name");
    if (oldName.empty() || newName.empty()) return alcode::kEmptyField;
    int seq = 0;
    // Renames and deletes have no hold-back option; their request always goes to outgoing on
    // success.
    const int result = store.RenameGroup(oldName, newName, &seq);
    if (result == alcode::kDone) outgoing.push_back(ModifyGroupRequest(session, seq, newName));
    return result;
}

int DeleteGroup(CAutoLoginStore& store, const ServerSession& session, CKSMPParser& message,
                std::vector<CKSMPParser>& outgoing)
{
    const std::string name = message.GetString("group_name");
    if (name.empty()) return alcode::kEmptyField;
    int seq = 0;
    const int result = store.DeleteGroup(name, &seq);
    if (result == alcode::kDone) outgoing.push_back(DeleteGroupRequest(session, seq));
    return result;
}

int AddEntry(CAutoLoginStore& store, const ServerSession& session, CKSMPParser& message,
             std::vector<CKSMPParser>& outgoing)
{
    const std::string url = message.GetString("url");
    if (url.empty()) return alcode::kEmptyField;
    std::vector<std::string> shared;
    // An empty "group_name" puts the entry in the default group; seqOut is not needed because the
    // request is built from the stored entry.
    const int result = store.AddEntry(message.GetString("group_name"), url, ValuesOf(message),
                                      message.GetString("domain"), 0, nullptr, &shared);
    if (result != alcode::kDone) return result;
    // FindByUrl cannot miss here, since AddEntry has just indexed this URL.
    CKSMPParser request = AddEntryRequest(session, *store.FindByUrl(url));
    // A held-back add is part of an upload, which carries adds only; the server shares the login
    // over the domain when it applies the add.
    if (HoldsBack(message)) {
        HandBack(message, request);
        return result;
    }
    outgoing.push_back(std::move(request));
    // The add is queued first, then one modify for each other entry of the domain whose login
    // changed.
    QueueShared(store, session, shared, outgoing);
    return result;
}

int ModifyEntry(CAutoLoginStore& store, const ServerSession& session, CKSMPParser& message,
                std::vector<CKSMPParser>& outgoing)
{
    const std::string url = message.GetString("url");
    if (url.empty()) return alcode::kEmptyField;
    const std::string newUrl = message.GetString("new_url");
    std::vector<std::string> shared;
    // A nonzero "is_group_modify" moves the entry to "new_group_name"; an empty "new_url" keeps
    // the URL.
    const int result = store.ModifyEntry(url, newUrl, message.GetInt("is_group_modify") != 0,
                                         message.GetString("new_group_name"), ValuesOf(message), nullptr, &shared);
    if (result != alcode::kDone) return result;
    // After a rename the old URL is no longer indexed, so the entry is found under the new one.
    outgoing.push_back(ModifyEntryRequest(session, *store.FindByUrl(newUrl.empty() ? url : newUrl)));
    QueueShared(store, session, shared, outgoing);
    return result;
}

int DeleteEntry(CAutoLoginStore& store, const ServerSession& session, CKSMPParser& message,
                std::vector<CKSMPParser>& outgoing)
{
    const std::string url = message.GetString("url");
    if (url.empty()) return alcode::kEmptyField;
    int seq = 0;
    // The delete request carries only the entry's seq.
    const int result = store.DeleteEntry(url, &seq);
    if (result == alcode::kDone) outgoing.push_back(DeleteEntryRequest(session, seq));
    return result;
}

}  // namespace

bool ExecuteStoreCommand(CAutoLoginStore& store, const ServerSession& session, CKSMPParser& message,
                         std::vector<CKSMPParser>& outgoing)
{
    const std::string& command = message.GetCommand();
    int result = 0;
    // An unknown command returns false before any return int is written.
    if (command == "group_list") result = GroupList(store, message);
    else if (command == "get_info_by_group") result = GroupEntries(store, message);
    else if (command == "get_info_by_url") result = Lookup(store, message, false);
    else if (command == "get_info_by_domain") result = Lookup(store, message, true);
    else if (command == "add_group") result = AddGroup(store, session, message, outgoing);
    else if (command == "modify_group") result = ModifyGroup(store, session, message, outgoing);
    else if (command == "delete_group") result = DeleteGroup(store, session, message, outgoing);
    else if (command == "add_autologin") result = AddEntry(store, session, message, outgoing);
    else if (command == "modify_autologin") result = ModifyEntry(store, session, message, outgoing);
    else if (command == "delete_autologin") result = DeleteEntry(store, session, message, outgoing);
    else return false;
    // Written only for handled commands; the data manager may still replace it with 800 if sending
    // fails.
    message.SetReturnInt(result);
    return true;
}

}  // namespace autologin
