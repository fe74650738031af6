// "load_option", "save_option", "apply_option", "get_opt_data", "set_opt_data",
// "load_container_definfo" and "get_container_definfo".
#include "container/option_logic.h"

#include "framework/cp949.h"
#include "protocol/ksmp_parser.h"

namespace {

// The store that save_option and apply_option write to, whatever config_type load_option read
// from.
const char* const kUserStore = "USER_SETTING_OPTION_INFO";
const char* const kSuccess = "success";
const char* const kFail = "fail";

}  // namespace

OptionLogic::OptionLogic(SettingsStore& settings, std::string passwordKey,
                         std::function<std::string()> applyToContainer)
    : m_settings(settings), m_key(std::move(passwordKey)), m_applyToContainer(std::move(applyToContainer))
{
}

void OptionLogic::Handle(CKSMPParser& message)
{
    // Commands match without regard to case. load_option and load_container_definfo replace the
    // two cached records from a store. The get commands read them, set_opt_data changes the option
    // record in memory only, and save_option and apply_option write it.
    const std::string& command = message.GetCommand();
    if (fw::EqualsNoCase(command, "load_option")) {
        // A store that cannot be read is reported, so nobody goes on to overwrite it.
        UserOption read;
        const bool ok = ReadUserOption(m_settings, message.GetString("config_type"), read, m_key);
        // The record is replaced even when a read failed, so later commands see what could be
        // read.
        m_option = read;
        message.SetReturnString(ok ? kSuccess : kFail);
    } else if (fw::EqualsNoCase(command, "save_option")) {
        // save_option brings the window position and writes it with the rest of the record.
        m_option.lastXPos = message.GetInt("x");
        m_option.lastYPos = message.GetInt("y");
        message.SetReturnString(WriteUserOption(m_settings, kUserStore, m_option, m_key) ? kSuccess : kFail);
    } else if (fw::EqualsNoCase(command, "apply_option")) {
        const bool written = WriteUserOption(m_settings, kUserStore, m_option, m_key);
        if (!written) message.SetReturnString(kFail);
        // The answer is "success" only when the container dialog answers "success"; with no
        // callback it is "fail".
        const std::string answer = m_applyToContainer ? m_applyToContainer() : std::string();
        message.SetReturnString(answer == kSuccess ? kSuccess : kFail);
    } else if (fw::EqualsNoCase(command, "get_opt_data")) {
        GetOptData(message);
        message.SetReturnString(kSuccess);
    } else if (fw::EqualsNoCase(command, "set_opt_data")) {
        SetOptData(message);
        // Always answers success; fields the message lacks are left as they were.
        message.SetReturnString(kSuccess);
    } else if (fw::EqualsNoCase(command, "load_container_definfo")) {
        ContainerDefaultInfo read;
        const bool ok = ReadContainerDefaults(m_settings, message.GetString("config_type"), read);
        m_defaults = read;
        message.SetReturnString(ok ? kSuccess : kFail);
    } else if (fw::EqualsNoCase(command, "get_container_definfo")) {
        message.SetString("ConfigVersion", m_defaults.configVersion.c_str());
        message.SetString("ContainerPos", m_defaults.containerPos.c_str());
        message.SetString("ContainerSize", m_defaults.containerSize.c_str());
        message.SetString("MainComponentPos", m_defaults.mainComponentPos.c_str());
        message.SetString("AlwaysOnTop", m_defaults.alwaysOnTop.c_str());
        message.SetReturnString(kSuccess);
    }
}

void OptionLogic::GetOptData(CKSMPParser& message) const
{
    // Only fields whose request value is "get", in any case, are answered; the others stay out of
    // the message.
    auto asked = [&](const char* name) { return fw::EqualsNoCase(message.GetString(name), "get"); };
    if (asked("KeepID")) message.SetData("KeepID", m_option.keepId.data(), static_cast<int>(m_option.keepId.size()));
    // Data, not a C string: a password may hold any byte.
    if (asked("KeepPW")) message.SetData("KeepPW", m_option.keepPw.data(), static_cast<int>(m_option.keepPw.size()));
    const struct {
        const char* name;
        int value;
    } numbers[] = {
        {"KeepPWUsage", m_option.keepPwUsage},
        {"AutoLogin", m_option.autoLogin},
        {"KelvaraUsage", m_option.kelvaraUsage},
        {"AlwaysOnTop", m_option.alwaysOnTop},
        {"AutoStart", m_option.autoStart},
        {"TransparentUsage", m_option.transparentUsage ? 1 : 0},
        {"TransparentValue", m_option.transparentValue},
        {"LastXPos", m_option.lastXPos},
        {"LastYPos", m_option.lastYPos},
    };
    for (const auto& n : numbers)
        if (asked(n.name)) message.SetInt(n.name, n.value);
}

void OptionLogic::SetOptData(const CKSMPParser& message)
{
    // Works on a copy that replaces the record at the end. For example, a message carrying only
    // AutoLogin "0" sets autoLogin to 0 and keeps every other field.
    UserOption next = m_option;
    auto text = [&](const char* name) {
        int length = 0;
        const char* data = message.GetData(name, length);
        // A field that is absent or has a zero or negative length gives an empty string and is
        // skipped.
        return std::string(data ? data : "", data && length > 0 ? static_cast<std::size_t>(length) : 0);
    };
    if (const std::string id = text("KeepID"); !id.empty()) next.keepId = id;
    // "@_@" is how SaveAccount clears the kept password, since an empty value would leave it
    // unchanged.
    if (const std::string pw = text("KeepPW"); !pw.empty()) next.keepPw = pw == "@_@" ? std::string() : pw;
    // Only "1" switches translucency on; any other non-empty text switches it off.
    if (const std::string usage = text("TransparentUsage"); !usage.empty()) next.transparentUsage = usage == "1" ? 1 : 0;
    const struct {
        const char* name;
        int* value;
    } numbers[] = {
        {"KeepPWUsage", &next.keepPwUsage}, {"AutoLogin", &next.autoLogin},   {"KelvaraUsage", &next.kelvaraUsage},
        {"AlwaysOnTop", &next.alwaysOnTop}, {"AutoStart", &next.autoStart},   {"TransparentValue", &next.transparentValue},
    };
    for (const auto& n : numbers)
        if (const std::string value = text(n.name); !value.empty()) *n.value = ksmp::ReadSigned(value);
    m_option = next;
}
