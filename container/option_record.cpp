// Reading and writing the option records, and the password protection.
#include "container/option_record.h"

#include <cstdlib>

#include "common/data_encoding.h"
#include "protocol/ksmp_parser.h"

namespace {

// The store WriteUserOption falls back to when it is given an empty name.
const char* const kUserStore = "USER_SETTING_OPTION_INFO";

// Only the text "1" is on; empty, "0" or "2" all read as 0.
int Flag(const std::string& text) { return text == "1" ? 1 : 0; }

unsigned char* Bytes(std::string& s) { return reinterpret_cast<unsigned char*>(s.data()); }

}  // namespace

std::string ProtectPassword(const std::string& password, const std::string& key)
{
    if (password.empty()) return {};
    // The password, its terminating zero and four filler bytes.
    std::string buffer = password + std::string(5, '\0');
    kcommon::EncodeData(key, Bytes(buffer), buffer.size());
    kcommon::EncodeData(Bytes(buffer), buffer.size());
    // The keyed layer is applied first and the keyless one second; UnprotectPassword undoes them
    // in reverse order.
    return kcommon::EncodeBase64(Bytes(buffer), buffer.size());
}

std::string UnprotectPassword(const std::string& stored, const std::string& key)
{
    if (stored.empty()) return {};
    std::optional<std::string> buffer = kcommon::DecodeBase64(stored);
    // Text that is not valid base64 gives an empty password.
    if (!buffer) return {};
    kcommon::DecodeData(Bytes(*buffer), buffer->size());
    kcommon::DecodeData(key, Bytes(*buffer), buffer->size());
    // The length is known from the five bytes added on writing, so a password holding a zero
    // byte comes back whole; a text written otherwise still ends at its first zero.
    if (buffer->size() >= 5 && (*buffer)[buffer->size() - 5] == '\0') return buffer->substr(0, buffer->size() - 5);
    return buffer->substr(0, buffer->find('\0'));
}

// Fills every field even when some reads fail, and returns false if any read failed.
bool ReadUserOption(SettingsStore& settings, const std::string& store, UserOption& option, const std::string& key)
{
    bool ok = true;
    auto get = [&](const char* section, const char* name) {
        std::string value;
        if (!settings.Get(store, section, name, value)) ok = false;
        return value;
    };
    option.keepId = get("KeepID", "ID");
    option.keepPwUsage = Flag(get("KeepID", "KeepPWUsage"));
    option.keepPw = UnprotectPassword(get("KeepID", "PW"), key);
    option.autoLogin = Flag(get("KeepID", "AutoLogin"));
    option.kelvaraUsage = Flag(get("Setting", "KelvaraUsage"));
    const std::string top = get("Setting", "AlwaysOnTop");
    // AlwaysOnTop has a third state: -1 when the entry is neither "1" nor "0", for instance when
    // it is empty.
    option.alwaysOnTop = top == "1" ? 1 : top == "0" ? 0 : -1;
    option.autoStart = Flag(get("Setting", "AutoStart"));
    option.transparentUsage = Flag(get("Setting", "TransparentUsage"));
    option.transparentValue = ksmp::ReadSigned(get("Setting", "TransparentValue"));
    const std::string x = get("Setting", "XPos");
    const std::string y = get("Setting", "YPos");
    // An empty position reads as -1 rather than 0.
    option.lastXPos = x.empty() ? -1 : ksmp::ReadSigned(x);
    option.lastYPos = y.empty() ? -1 : ksmp::ReadSigned(y);
    return ok;
}

bool WriteUserOption(SettingsStore& settings, const std::string& store, const UserOption& option,
                     const std::string& key)
{
    // Writes every entry even after a failure and returns false if any write failed. The password
    // is stored only in protected form.
    const std::string name = store.empty() ? kUserStore : store;
    bool ok = true;
    auto put = [&](const char* section, const char* entry, const std::string& value) {
        if (!settings.Write(name, section, entry, value)) ok = false;
    };
    put("KeepID", "ID", option.keepId);
    put("KeepID", "KeepPWUsage", std::to_string(option.keepPwUsage));
    put("KeepID", "PW", ProtectPassword(option.keepPw, key));
    put("KeepID", "AutoLogin", std::to_string(option.autoLogin));
    put("Setting", "KelvaraUsage", std::to_string(option.kelvaraUsage));
    put("Setting", "AlwaysOnTop", std::to_string(option.alwaysOnTop));
    put("Setting", "AutoStart", std::to_string(option.autoStart));
    put("Setting", "TransparentUsage", option.transparentUsage ? "1" : "0");
    put("Setting", "TransparentValue", std::to_string(option.transparentValue));
    put("Setting", "XPos", std::to_string(option.lastXPos));
    put("Setting", "YPos", std::to_string(option.lastYPos));
    return ok;
}

// The five texts are kept as read, with no conversion; the result is false if any read failed.
bool ReadContainerDefaults(SettingsStore& settings, const std::string& store, ContainerDefaultInfo& info)
{
    bool ok = true;
    auto get = [&](const char* section, const char* name) {
        std::string value;
        if (!settings.Get(store, section, name, value)) ok = false;
        return value;
    };
    info.configVersion = get("Version", "Version");
    info.containerPos = get("Setting", "Pos");
    info.containerSize = get("Setting", "Size");
    info.mainComponentPos = get("Setting", "Main component pos");
    info.alwaysOnTop = get("Setting", "AlwaysOnTop");
    return ok;
}
