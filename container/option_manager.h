// COptionManager: the hidden child window of the main dialog that answers "OPTION_MANAGER" on
// the bus; the option rules are in OptionLogic, the stores are theGlobal's.
#pragma once

#include <windows.h>

#include <memory>
#include <string>

#include "container/option_logic.h"
#include "framework/window.h"
#include "protocol/ksmp_command_handler.h"

class COptionManager : public fw::Window, public CKSMPCommandHandler {
public:
    COptionManager();
    ~COptionManager() override;

    // Creates the hidden child window and registers "OPTION_MANAGER".
    bool Create(HWND parent);
    int OnExecute(CKSMPParser* message) override;

    const OptionLogic& Logic() const { return *m_logic; }

    // The password protection key of this machine: the C: volume serial number as "%u".
    static std::string MachineKey();

private:
    std::unique_ptr<SettingsStore> m_settings;
    std::unique_ptr<OptionLogic> m_logic;
};
