// The bus's process-wide name table and global values.
#include "protocol/ksmp_command_handler.h"

#include <unordered_map>

#include "framework/cp949.h"

namespace {

using HandlerTable = std::unordered_map<std::string, CKSMPCommandHandler*>;

// Created on first use and never destroyed, so that participants living in static storage of
// any module may still deregister while the process ends.
HandlerTable& s_HandlerObject()
{
    // 32 is only the initial bucket count; the table grows as names are added.
    static auto* table = new HandlerTable(32);
    return *table;
}

// Holds the process-wide values as the fields of one parser, allocated once and never freed, like
// the table.
CKSMPParser& s_ksGlobalInfo()
{
    static auto* store = new CKSMPParser;
    return *store;
}

}  // namespace

CKSMPCommandHandler::CKSMPCommandHandler() = default;

CKSMPCommandHandler::~CKSMPCommandHandler()
{
    // Erases by name without checking which participant the entry points to, so a name another
    // participant registered later under the same text is removed too.
    for (const std::string& name : m_handlerNames) s_HandlerObject().erase(name);
    m_handlerNames.clear();
}

void CKSMPCommandHandler::SetHandlerName(const char* name)
{
    // Names are stored in lower case while Execute looks the message's name up as it stands, so a
    // participant registered as "Main" is reached only by "main". A null name registers the empty
    // name.
    std::string lowered = fw::ToLower(name ? name : "");
    s_HandlerObject()[lowered] = this;
    m_handlerNames.push_back(std::move(lowered));
}

void CKSMPCommandHandler::DelHandlerName(const char* name)
{
    // Matches without regard to case and removes only the first matching entry of this
    // participant's list; a name registered twice stays in the list once.
    const std::string_view wanted = name ? name : "";
    for (auto it = m_handlerNames.begin(); it != m_handlerNames.end(); ++it) {
        if (fw::EqualsNoCase(*it, wanted)) {
            // Whichever participant holds the name now loses it.
            s_HandlerObject().erase(*it);
            // Erasing invalidates it, hence the return right after.
            m_handlerNames.erase(it);
            return;
        }
    }
}

std::string CKSMPCommandHandler::GetHandlerName(int index) const
{
    if (index < 0 || static_cast<std::size_t>(index) >= m_handlerNames.size()) return {};
    return m_handlerNames[static_cast<std::size_t>(index)];
}

int CKSMPCommandHandler::Execute(CKSMPParser* message, int direction)
{
    if (!message) return 0;
    // For "local" the result of OnExecute is dropped; for a registered name its result is
    // returned, and that participant may be this one.
    const std::string& target = direction ? message->GetNameTo() : message->GetNameFrom();
    if (target == "local") {
        OnExecute(message);
        return 0;
    }
    const HandlerTable& table = s_HandlerObject();
    const auto it = table.find(target);
    return it == table.end() ? 0 : it->second->OnExecute(message);
}

void CKSMPCommandHandler::SetGlobalString(std::string_view name, const char* value)
{
    s_ksGlobalInfo().SetString(name, value);
}

void CKSMPCommandHandler::SetGlobalInt(std::string_view name, int value) { s_ksGlobalInfo().SetInt(name, value); }

void CKSMPCommandHandler::SetGlobalDWORD(std::string_view name, std::uint32_t value)
{
    s_ksGlobalInfo().SetDWORD(name, value);
}

std::string CKSMPCommandHandler::GetGlobalString(std::string_view name) { return s_ksGlobalInfo().GetString(name); }

int CKSMPCommandHandler::GetGlobalInt(std::string_view name) { return s_ksGlobalInfo().GetInt(name); }

std::uint32_t CKSMPCommandHandler::GetGlobalDWORD(std::string_view name) { return s_ksGlobalInfo().GetDWORD(name); }
