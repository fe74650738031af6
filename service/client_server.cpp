// Requests of the client-processing server.
#include "service/client_server.h"

#include <string_view>

#include "service/answer.h"
#include "service/answer_codes.h"
#include "service/request_fields.h"

namespace svc {
namespace {

// The answer command of each request.
const char* AnswerCommand(const std::string& command)
{
    // The three sign-in requests have fixed answer names in these exact cases. Any other command
    // is answered under its own name, as a pointer into the request's command string.
    if (command == "req_lsin") return "RES_LSIN";
    if (command == "req_expire") return "RES_EXPIRE";
    if (command == "req_autologin") return "res_autologin";
    return command.c_str();
}

// Only the store's kStoreFailed becomes this server's 900; every other result, kOk included,
// passes through unchanged.
int StoreAnswer(int result) { return result == kStoreFailed ? code::kClientServerFailure : result; }

}  // namespace

bool ClientServer::Handle(unsigned, const std::string& peer, const CKSMPParser& request, CKSMPParser& answer)
{
    const std::string& command = request.GetCommand();
    StartAnswer(answer, ServerName(), request, AnswerCommand(command));
    // The default covers any command not listed below.
    int result = code::kBadRequest;
    // The key is checked before every command but "ie_favorite", whose packets each carry their
    // own key and are checked in Upload.
    if (!HasClientKey(request) && command != "ie_favorite") result = code::kWrongClientKey;
    else if (command == "req_lsin") result = SignIn(request);
    else if (command == "req_expire") result = Expiry(request);
    else if (command == "req_autologin") result = LoadLogins(request, peer, answer);
    else if (command == "ie_favorite") result = Upload(request, peer);
    else if (command == "add_group" || command == "modify_group" || command == "delete_group" ||
             command == "add_autologin" || command == "modify_autologin" || command == "delete_autologin")
        result = SingleChange(request, peer);
    // Every branch ends in exactly one return value, and Handle returns true so the connection
    // stays open.
    answer.SetReturnInt(result);
    return true;
}

int ClientServer::SignIn(const CKSMPParser& request)
{
    RequestFields fields(request);
    const std::string uid = fields.Text("uid", limit::kUid);
    const std::string password = fields.Text("passwd", limit::kAccountPassword);
    // All fields are read before Ok is asked, so any missing or too-long field becomes 990.
    if (!fields.Ok()) return code::kBadRequest;
    return StoreAnswer(m_context.store->CheckPassword(uid, password));
}

int ClientServer::Expiry(const CKSMPParser& request)
{
    RequestFields fields(request);
    const std::string uid = fields.Text("uid", limit::kUid);
    if (!fields.Ok()) return code::kBadRequest;
    return StoreAnswer(m_context.store->CheckExpiry(uid, m_context.now()));
}

bool ClientServer::Serves(const std::string& uid, const std::string& peer) const
{
    // Only the address part of peer is compared, so a new connection from the same host on another
    // port is still served.
    return m_context.sessions->Serves(uid, MemberSessions::AddressOf(peer), m_context.now());
}

int ClientServer::LoadLogins(const CKSMPParser& request, const std::string& peer, CKSMPParser& answer)
{
    RequestFields fields(request);
    const std::string uid = fields.Text("uid", limit::kUid);
    if (!fields.Ok()) return code::kBadRequest;
    // The fields are validated before the session check, and the store is reached only after both
    // pass.
    if (!Serves(uid, peer)) return code::kNoSession;
    std::vector<GroupRow> groups;
    std::vector<EntryRow> entries;
    const int result = m_context.store->LoadLogins(uid, groups, entries);
    if (result != code::kOk) return StoreAnswer(result);
    // A group row has "g" 0, its seq in "t" and its name in "url"; entries follow the groups.
    int row = 0;
    // row is captured by reference, so each field is named for the current row. For two groups and
    // one entry, the groups are written as al0_ and al1_ and the entry as al2_, and retcnt is 3.
    auto set = [&](const char* name, const std::string& value) {
        answer.SetData("al" + std::to_string(row) + "_" + name, value.data(), static_cast<int>(value.size()));
    };
    auto setInt = [&](const char* name, int value) { answer.SetInt("al" + std::to_string(row) + "_" + name, value); };
    for (const GroupRow& g : groups) {
        setInt("g", 0);
        setInt("t", g.seq);
        set("url", g.name);
        ++row;
    }
    for (const EntryRow& e : entries) {
        setInt("g", e.gSeq);
        setInt("t", e.seq);
        set("url", e.url);
        set("id", e.userid);
        set("pwd", e.passwd);
        set("desc", e.desc);
        setInt("is_security", e.isSecurity);
        set("domain", e.domain);
        ++row;
    }
    // retcnt counts groups and entries together.
    answer.SetInt("retcnt", row);
    return code::kOk;
}

int ReadChange(const CKSMPParser& request, std::string& uid, Change& change)
{
    // A seq must lie between 1 and the largest int; 0 and negatives are refused.
    constexpr int kMaxSeq = 2147483647;
    // f records every failure while the fields are read one after another; only the Ok at the end
    // decides.
    RequestFields f(request);
    uid = f.Text("uid", limit::kUid);
    const std::string& command = request.GetCommand();
    change = Change();
    EntryRow& e = change.entry;
    if (command == "add_group") {
        change.kind = Change::AddGroup;
        change.seq = f.Int("seq", 1, kMaxSeq);
        change.name = f.QuotedText("group_name", limit::kGroupName);
    } else if (command == "modify_group") {
        change.kind = Change::ModifyGroup;
        change.seq = f.Int("seq", 1, kMaxSeq);
        change.name = f.QuotedText("new_group_name", limit::kGroupName);
    } else if (command == "delete_group") {
        change.kind = Change::DeleteGroup;
        change.seq = f.Int("seq", 1, kMaxSeq);
    } else if (command == "add_autologin" || command == "modify_autologin") {
        const bool add = command == "add_autologin";
        change.kind = add ? Change::AddEntry : Change::ModifyEntry;
        e.gSeq = f.Int("g_seq", 1, kMaxSeq);
        // An entry's seq is also the change's seq.
        change.seq = e.seq = f.Int("seq", 1, kMaxSeq);
        e.url = f.QuotedText("url", limit::kUrl);
        e.userid = f.QuotedText("userid", limit::kLoginUserId, false);
        e.passwd = f.Text("passwd", limit::kLoginPassword, false);
        e.desc = f.QuotedText("desc", limit::kDesc, false);
        e.isSecurity = f.Int("is_security", 0, 1);
        // The domain is read only on add, so a modify leaves it empty.
        if (add) e.domain = f.QuotedText("domain", limit::kDomain, false);
    } else if (command == "delete_autologin") {
        change.kind = Change::DeleteEntry;
        change.seq = f.Int("seq", 1, kMaxSeq);
    } else {
        return code::kBadRequest;
    }
    // 0 means well formed, which lets callers test the result directly in an if.
    return f.Ok() ? 0 : code::kBadRequest;
}

int ClientServer::SingleChange(const CKSMPParser& request, const std::string& peer)
{
    std::string uid;
    Change change;
    if (const int bad = ReadChange(request, uid, change)) return bad;
    if (!Serves(uid, peer)) return code::kNoSession;
    // A single change goes to the same store call as an upload, as a list of one.
    return StoreAnswer(m_context.store->ApplyChanges(uid, {change}));
}

int ClientServer::Upload(const CKSMPParser& request, const std::string& peer)
{
    // The upload has no key or member of its own: its return value counts the packets in the
    // indexed fields, each a whole "add_group" or "add_autologin" request of one member.
    int count = 0;
    // The packet count must be a decimal in 0..kBatch.
    if (!ParseDecimal(request.GetReturnString(), 0, limit::kBatch, count)) return code::kBadRequest;
    std::vector<Change> changes;
    changes.reserve(count);
    std::string member;
    for (int i = 0; i < count; ++i) {
        int length = 0;
        const char* packet = request.GetData(i, length);
        // A packet may be stored with the NUL its text form ends with.
        std::size_t size = static_cast<std::size_t>(length);
        // An empty packet becomes size 0 and is refused below.
        if (size && packet[size - 1] == '\0') --size;
        CKSMPParser inner;
        if (size == 0 || !inner.SetPacketData(packet, size)) return code::kBadRequest;
        if (inner.GetCommand() != "add_group" && inner.GetCommand() != "add_autologin") return code::kBadRequest;
        // One packet with a bad key refuses the whole upload with 401.
        if (!HasClientKey(inner)) return code::kWrongClientKey;
        std::string uid;
        Change change;
        if (const int bad = ReadChange(inner, uid, change)) return bad;
        // Every packet must name the first packet's member. A mismatch refuses the whole upload
        // before anything is applied.
        if (i == 0) member = uid;
        else if (uid != member) return code::kBadRequest;
        changes.push_back(std::move(change));
    }
    // An upload of nothing succeeds without a session check or a store call.
    if (changes.empty()) return code::kOk;
    if (!Serves(member, peer)) return code::kNoSession;
    // All the packets' changes go to the store in one call.
    return StoreAnswer(m_context.store->ApplyChanges(member, changes));
}

}  // namespace svc
