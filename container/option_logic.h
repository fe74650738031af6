// The commands of "OPTION_MANAGER" over the two option records. Portable: the window that
// carries the bus name (COptionManager) forwards every message here.
#pragma once

#include <functional>
#include <string>

#include "container/option_record.h"

class CKSMPParser;

class OptionLogic {
public:
    // passwordKey: the machine key of the password protection. applyToContainer sends
    // "apply_option" to the main dialog and returns its answer.
    OptionLogic(SettingsStore& settings, std::string passwordKey, std::function<std::string()> applyToContainer);

    // Answers the message in place; unknown commands get no return value.
    void Handle(CKSMPParser& message);

    const UserOption& Option() const { return m_option; }
    const ContainerDefaultInfo& Defaults() const { return m_defaults; }

private:
    void GetOptData(CKSMPParser& message) const;
    void SetOptData(const CKSMPParser& message);

    SettingsStore& m_settings;
    std::string m_key;
    std::function<std::string()> m_applyToContainer;
    UserOption m_option;
    ContainerDefaultInfo m_defaults;
};
