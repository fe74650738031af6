// The option manager window and the stores of theGlobal behind it.
#include "container/option_manager.h"

#include "common/global_info.h"

namespace {

// Maps SettingsStore onto theGlobal's private-string calls. The store name is the last argument,
// and reads use an empty default.
class GlobalSettingsStore : public SettingsStore {
public:
    bool Get(const std::string& store, const char* section, const char* key, std::string& value) override
    {
        return theGlobal.GetPrivateString(section, key, "", value, store.c_str());
    }
    bool Write(const std::string& store, const char* section, const char* key, const std::string& value) override
    {
        return theGlobal.WritePrivateString(section, key, value.c_str(), store.c_str());
    }
};

}  // namespace

std::string COptionManager::MachineKey()
{
    DWORD serial = 0;
    // If the serial number cannot be read, the key is "0".
    if (!GetVolumeInformationA("C:\\", nullptr, 0, &serial, nullptr, nullptr, nullptr, 0)) serial = 0;
    // A 32-bit value printed with %u takes at most ten digits, which fits with its terminator.
    char text[16];
    wsprintfA(text, "%u", static_cast<unsigned>(serial));
    return text;
}

COptionManager::COptionManager() : m_settings(std::make_unique<GlobalSettingsStore>())
{
    // m_settings is built before m_logic, which keeps a reference to it. The callback sends
    // apply_option to CONTAINER_DLG and returns its answer.
    m_logic = std::make_unique<OptionLogic>(*m_settings, MachineKey(), [this] {
        CKSMPParser message("OPTION_MANAGER", "CONTAINER_DLG", "apply_option");
        Execute(&message, 1);
        return message.GetReturnString();
    });
}

COptionManager::~COptionManager() { Destroy(); }

bool COptionManager::Create(HWND parent)
{
    if (!fw::Window::Create(0, "OPTION_MANAGER", WS_CHILD, 0, 0, 0, 0, parent)) return false;
    SetHandlerName("OPTION_MANAGER");
    return true;
}

int COptionManager::OnExecute(CKSMPParser* message)
{
    // Every message goes to OptionLogic and is reported handled with 1.
    if (message) m_logic->Handle(*message);
    return 1;
}
