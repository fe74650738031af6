// The launcher's single-name bus.
#include "launcher/launcher_bus.h"

#include <unordered_map>

#include "framework/cp949.h"

namespace {

std::unordered_map<std::string, CLauncherCommandHandler*>& Table()
{
    // The table is allocated once and never destroyed, so handlers destroyed at program exit can
    // still unregister from it.
    static auto* table = new std::unordered_map<std::string, CLauncherCommandHandler*>;
    return *table;
}

}  // namespace

CLauncherCommandHandler::CLauncherCommandHandler() = default;

CLauncherCommandHandler::~CLauncherCommandHandler() { Unregister(); }

void CLauncherCommandHandler::Unregister()
{
    // A name taken over by another participant stays with that participant.
    const auto it = Table().find(m_handlerName);
    // Only the entry that still points to this participant is erased.
    if (it != Table().end() && it->second == this) Table().erase(it);
    m_handlerName.clear();
}

void CLauncherCommandHandler::SetHandlerName(const char* name)
{
    Unregister();
    // Names are stored lowercased. A null name becomes empty, which only gives up the old name.
    m_handlerName = fw::ToLower(name ? name : "");
    // A name already held by another participant is overwritten, which takes it over.
    if (!m_handlerName.empty()) Table()[m_handlerName] = this;
}

int CLauncherCommandHandler::Execute(CKSMPParser* message)
{
    if (!message) return 0;
    const std::string& target = message->GetNameTo();
    if (target == "local") {
        // The participant's own OnExecute result is discarded: "local" always yields 0.
        OnExecute(message);
        return 0;
    }
    const auto it = Table().find(target);
    // For any other name the result is the named participant's own OnExecute result.
    return it == Table().end() ? 0 : it->second->OnExecute(message);
}
