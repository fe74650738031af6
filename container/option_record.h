// The option manager's records and their persistence: the user's options in the store
// "USER_SETTING_OPTION_INFO" and the container defaults from "CONTAINER_DEFAULT_INFO", read and
// written through SettingsStore so the rules run anywhere; the password is kept protected by a
// key tied to the machine (the C: volume serial number).
#pragma once

#include <string>

struct UserOption {
    std::string keepId;
    int keepPwUsage = 0;
    std::string keepPw;
    int autoLogin = 0;
    int kelvaraUsage = 0;
    int alwaysOnTop = -1;  // -1: never chosen, the container default applies
    int autoStart = 0;
    int transparentUsage = 0;
    int transparentValue = 0;
    int lastXPos = -1;
    int lastYPos = -1;
};

struct ContainerDefaultInfo {
    std::string configVersion;
    std::string containerPos;
    std::string containerSize;
    std::string mainComponentPos;
    std::string alwaysOnTop;
};

// The sections and keys of the named stores.
class SettingsStore {
public:
    virtual ~SettingsStore() = default;
    // false when the store cannot be read (value = "").
    virtual bool Get(const std::string& store, const char* section, const char* key, std::string& value) = 0;
    virtual bool Write(const std::string& store, const char* section, const char* key, const std::string& value) = 0;
};

// false when the store reports it cannot be read; the record then holds what could be read.
bool ReadUserOption(SettingsStore& settings, const std::string& store, UserOption& option, const std::string& key);
// An empty store name means "USER_SETTING_OPTION_INFO". false when a write failed.
bool WriteUserOption(SettingsStore& settings, const std::string& store, const UserOption& option,
                     const std::string& key);
bool ReadContainerDefaults(SettingsStore& settings, const std::string& store, ContainerDefaultInfo& info);

// The stored form of a password and back. A stored text that does not decode gives "".
std::string ProtectPassword(const std::string& password, const std::string& key);
std::string UnprotectPassword(const std::string& stored, const std::string& key);
