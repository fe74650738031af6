// Building the server requests.
#include "autologin/server_requests.h"

#include "autologin/wire_password.h"

namespace autologin {

namespace {

// Empty texts are sent as empty fields rather than left out.
void SetText(CKSMPParser& message, const char* name, const std::string& value)
{
    // The length is given explicitly, so the field is written even when the value is empty.
    message.SetData(name, value.data(), static_cast<int>(value.size()));
}

// Every request is addressed to "cpsvr" and starts with the session's skey and uid, in that order,
// before its own fields.
CKSMPParser Request(const ServerSession& session, const char* command)
{
    CKSMPParser message("ATLN_DATA_MGR", "cpsvr", command);
    SetText(message, "skey", session.skey);
    SetText(message, "uid", session.uid);
    return message;
}

}  // namespace

// Doubles each single quote, so "O'Neil" becomes "O''Neil"; no other character is changed. The
// reserve is only a lower bound, since each quote adds a character.
std::string DoubleQuotes(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        out += c;
        if (c == '\'') out += '\'';
    }
    return out;
}

// The list request carries nothing beyond the session fields.
CKSMPParser ListRequest(const ServerSession& session) { return Request(session, "req_autologin"); }

CKSMPParser AddGroupRequest(const ServerSession& session, int seq, const std::string& name)
{
    CKSMPParser message = Request(session, "add_group");
    // The seq is sent as text here, whereas the other requests use SetInt for seq.
    SetText(message, "seq", std::to_string(seq));
    // Names and other texts are quote-doubled; the password is encoded instead and is never
    // doubled.
    SetText(message, "group_name", DoubleQuotes(name));
    return message;
}

CKSMPParser ModifyGroupRequest(const ServerSession& session, int seq, const std::string& newName)
{
    CKSMPParser message = Request(session, "modify_group");
    // The group is identified by its seq; the old name is not sent.
    message.SetInt("seq", seq);
    SetText(message, "new_group_name", DoubleQuotes(newName));
    return message;
}

CKSMPParser DeleteGroupRequest(const ServerSession& session, int seq)
{
    CKSMPParser message = Request(session, "delete_group");
    message.SetInt("seq", seq);
    return message;
}

CKSMPParser AddEntryRequest(const ServerSession& session, const AutoLoginEntry& entry)
{
    CKSMPParser message = Request(session, "add_autologin");
    // The group is sent by its seq (g_seq) and the entry by its own seq, both from the entry as it
    // is stored.
    message.SetInt("g_seq", entry.g_seq);
    message.SetInt("seq", entry.seq);
    SetText(message, "url", DoubleQuotes(entry.url));
    SetText(message, "userid", DoubleQuotes(entry.userid));
    SetText(message, "passwd", EncodeWirePassword(entry.passwd));
    SetText(message, "desc", DoubleQuotes(entry.desc));
    message.SetInt("is_security", entry.is_security);
    SetText(message, "domain", DoubleQuotes(entry.domain));
    return message;
}

// Unlike the add request, this one sends no domain, so a change never updates the stored domain.
CKSMPParser ModifyEntryRequest(const ServerSession& session, const AutoLoginEntry& entry)
{
    CKSMPParser message = Request(session, "modify_autologin");
    message.SetInt("g_seq", entry.g_seq);
    message.SetInt("seq", entry.seq);
    SetText(message, "url", DoubleQuotes(entry.url));
    SetText(message, "desc", DoubleQuotes(entry.desc));
    message.SetInt("is_security", entry.is_security);
    SetText(message, "userid", DoubleQuotes(entry.userid));
    SetText(message, "passwd", EncodeWirePassword(entry.passwd));
    return message;
}

// Only the seq identifies the entry to delete.
CKSMPParser DeleteEntryRequest(const ServerSession& session, int seq)
{
    CKSMPParser message = Request(session, "delete_autologin");
    message.SetInt("seq", seq);
    return message;
}

}  // namespace autologin
