// The option manager's commands over an in-memory store: reading a fresh or damaged store,
// set/get rules, saving, applying, the container defaults, and the password protection.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <tuple>

#include "container/option_logic.h"
#include "container/start_line.h"
#include "protocol/ksmp_parser.h"

namespace {

// Keys entries by (store, section, key). A store marked unreadable fails both Get and Write; an
// absent key reads as an empty value with success.
class MemoryStore : public SettingsStore {
public:
    bool Get(const std::string& store, const char* section, const char* key, std::string& value) override
    {
        value.clear();
        if (unreadable.count(store)) return false;
        const auto it = entries.find({store, section, key});
        if (it != entries.end()) value = it->second;
        return true;
    }
    bool Write(const std::string& store, const char* section, const char* key, const std::string& value) override
    {
        // refuseWrites fails writes while reads still succeed, so save failures can be tested
        // separately from load failures.
        if (unreadable.count(store) || refuseWrites) return false;
        entries[{store, section, key}] = value;
        return true;
    }
    // Returns "<absent>" so a missing key can be told apart from one written as empty.
    std::string At(const char* section, const char* key, const char* store = "USER_SETTING_OPTION_INFO") const
    {
        const auto it = entries.find({store, section, key});
        return it == entries.end() ? "<absent>" : it->second;
    }
    std::map<std::tuple<std::string, std::string, std::string>, std::string> entries;
    std::map<std::string, bool> unreadable;
    bool refuseWrites = false;
};

class Options : public ::testing::Test {
protected:
    // Sets every field as a string and handles the message synchronously; the returned message
    // carries the answer fields and the return string.
    CKSMPParser Send(const char* command, std::initializer_list<std::pair<const char*, const char*>> fields = {})
    {
        CKSMPParser message("CONTAINER_DLG", "OPTION_MANAGER", command);
        for (const auto& [name, value] : fields) message.SetString(name, value);
        logic.Handle(message);
        return message;
    }
    void Load(const char* store = "USER_SETTING_OPTION_INFO") { Send("load_option", {{"config_type", store}}); }

    MemoryStore store;
    std::string containerAnswer = "success";
    int applied = 0;
    // The callback stands in for the container's answer to applying: it counts calls and returns
    // whatever containerAnswer holds at that moment.
    OptionLogic logic{store, "3735928559", [this] {
                          ++applied;
                          return containerAnswer;
                      }};
};

TEST_F(Options, FreshStoreReadsAbsentValues)
{
    // The command name is matched regardless of case.
    EXPECT_EQ(Send("LOAD_OPTION", {{"config_type", "USER_SETTING_OPTION_INFO"}}).GetReturnString(), "success");
    // "get" is recognised in any case. Absent values read as -1 for AlwaysOnTop and the positions,
    // 0 for TransparentValue and empty for KeepPW.
    CKSMPParser get = Send("get_opt_data", {{"AlwaysOnTop", "get"}, {"LastXPos", "GET"}, {"LastYPos", "Get"},
                                            {"TransparentValue", "get"}, {"KeepPW", "get"}, {"AutoStart", "no"}});
    EXPECT_EQ(get.GetReturnString(), "success");
    EXPECT_EQ(get.GetInt("AlwaysOnTop"), -1);
    EXPECT_EQ(get.GetInt("LastXPos"), -1);
    EXPECT_EQ(get.GetInt("LastYPos"), -1);
    EXPECT_EQ(get.GetInt("TransparentValue"), 0);
    EXPECT_STREQ(get.GetString("KeepPW"), "");
    // Only fields asking "get" are answered; the rest stay as sent.
    EXPECT_STREQ(get.GetString("AutoStart"), "no");
}

TEST_F(Options, StoredTextsReadAsSpecifiedNumbers)
{
    // AlwaysOnTop accepts only "1" or "0", and anything else reads -1. AutoStart reads 1 only for
    // "1", so "01" gives 0. Numbers take their leading digits, so "70x" gives 70 and "abc" gives
    // 0. The stored XPos is answered as LastXPos, and " -5" gives -5.
    const struct {
        const char* key;
        const char* stored;
        const char* field;
        int expected;
    } cases[] = {
        {"AlwaysOnTop", "1", "AlwaysOnTop", 1},     {"AlwaysOnTop", "0", "AlwaysOnTop", 0},
        {"AlwaysOnTop", "2", "AlwaysOnTop", -1},    {"AlwaysOnTop", "yes", "AlwaysOnTop", -1},
        {"AutoStart", "1", "AutoStart", 1},         {"AutoStart", "01", "AutoStart", 0},
        {"TransparentValue", "70x", "TransparentValue", 70}, {"TransparentValue", "abc", "TransparentValue", 0},
        {"XPos", "abc", "LastXPos", 0},             {"XPos", " -5", "LastXPos", -5},
    };
    for (const auto& c : cases) {
        // Cleared for each case so an earlier value cannot leak in; Load re-reads the store into
        // memory.
        store.entries.clear();
        store.entries[{"USER_SETTING_OPTION_INFO", "Setting", c.key}] = c.stored;
        Load();
        CKSMPParser get = Send("get_opt_data", {{c.field, "get"}});
        EXPECT_EQ(get.GetInt(c.field), c.expected) << c.key << "=" << c.stored;
    }
}

TEST_F(Options, UnreadableStoreIsReportedAndNotOverwritten)
{
    store.unreadable["USER_SETTING_OPTION_INFO"] = true;
    EXPECT_EQ(Send("load_option", {{"config_type", "USER_SETTING_OPTION_INFO"}}).GetReturnString(), "fail");
    // After a failed load, save also fails and writes nothing.
    EXPECT_EQ(Send("save_option", {{"x", "1"}, {"y", "2"}}).GetReturnString(), "fail");
    EXPECT_TRUE(store.entries.empty());
}

TEST_F(Options, SetChangesMemoryOnlyByTheRules)
{
    Load();
    // TransparentUsage "yes" is not accepted and reads 0, and LastXPos is not settable and stays
    // -1.
    Send("set_opt_data", {{"KeepID", "user"}, {"KeepPW", "pw"}, {"AutoLogin", "1"}, {"TransparentUsage", "yes"},
                          {"TransparentValue", "70"}, {"AlwaysOnTop", "1"}, {"LastXPos", "10"}});
    // set_opt_data only changes memory; nothing reaches the store until save.
    EXPECT_TRUE(store.entries.empty());
    CKSMPParser get = Send("get_opt_data", {{"KeepID", "get"}, {"KeepPW", "get"}, {"AutoLogin", "get"},
                                            {"TransparentUsage", "get"}, {"TransparentValue", "get"},
                                            {"AlwaysOnTop", "get"}, {"LastXPos", "get"}});
    EXPECT_STREQ(get.GetString("KeepID"), "user");
    EXPECT_STREQ(get.GetString("KeepPW"), "pw");
    EXPECT_EQ(get.GetInt("AutoLogin"), 1);
    EXPECT_EQ(get.GetInt("TransparentUsage"), 0);
    EXPECT_EQ(get.GetInt("TransparentValue"), 70);
    EXPECT_EQ(get.GetInt("AlwaysOnTop"), 1);
    EXPECT_EQ(get.GetInt("LastXPos"), -1);

    // Empty values leave KeepPW and KeepID unchanged.
    Send("set_opt_data", {{"KeepPW", ""}, {"KeepID", ""}});
    EXPECT_STREQ(Send("get_opt_data", {{"KeepPW", "get"}}).GetString("KeepPW"), "pw");
    // "@_@" clears the kept password, while KeepID is untouched.
    Send("set_opt_data", {{"KeepPW", "@_@"}});
    EXPECT_STREQ(Send("get_opt_data", {{"KeepPW", "get"}}).GetString("KeepPW"), "");
    EXPECT_STREQ(Send("get_opt_data", {{"KeepID", "get"}}).GetString("KeepID"), "user");
}

TEST_F(Options, SaveAndApplyWriteTheStore)
{
    Load();
    Send("set_opt_data", {{"KeepID", "홍길동"}, {"TransparentUsage", "1"}, {"TransparentValue", "70"}});
    // The position is written from the save message's x and y fields. The unset AlwaysOnTop is
    // written as -1, and the password never set is written as empty.
    EXPECT_EQ(Send("save_option", {{"x", "120"}, {"y", "-3"}}).GetReturnString(), "success");
    EXPECT_EQ(store.At("KeepID", "ID"), "홍길동");
    EXPECT_EQ(store.At("KeepID", "PW"), "");
    EXPECT_EQ(store.At("Setting", "TransparentUsage"), "1");
    EXPECT_EQ(store.At("Setting", "XPos"), "120");
    EXPECT_EQ(store.At("Setting", "YPos"), "-3");
    EXPECT_EQ(store.At("Setting", "AlwaysOnTop"), "-1");

    // apply_option returns the callback's answer as its own.
    EXPECT_EQ(Send("apply_option").GetReturnString(), "success");
    EXPECT_EQ(applied, 1);
    containerAnswer = "fail";
    EXPECT_EQ(Send("apply_option").GetReturnString(), "fail");
    // A write that fails is reported, whatever the container answers.
    containerAnswer = "success";
    store.refuseWrites = true;
    EXPECT_EQ(Send("save_option", {{"x", "1"}, {"y", "1"}}).GetReturnString(), "fail");
    // An unknown command gets an empty return string, neither success nor fail.
    EXPECT_EQ(Send("unknown_command").GetReturnString(), "");
}

TEST_F(Options, ContainerDefaults)
{
    // The stored keys are answered under other names: Version becomes ConfigVersion and "Main
    // component pos" becomes MainComponentPos.
    store.entries[{"CONTAINER_DEFAULT_INFO", "Version", "Version"}] = "2.1";
    store.entries[{"CONTAINER_DEFAULT_INFO", "Setting", "Main component pos"}] = "10,20";
    store.entries[{"CONTAINER_DEFAULT_INFO", "Setting", "AlwaysOnTop"}] = "1";
    EXPECT_EQ(Send("load_container_definfo", {{"config_type", "CONTAINER_DEFAULT_INFO"}}).GetReturnString(), "success");
    CKSMPParser get = Send("get_container_definfo");
    EXPECT_STREQ(get.GetString("ConfigVersion"), "2.1");
    EXPECT_STREQ(get.GetString("MainComponentPos"), "10,20");
    EXPECT_STREQ(get.GetString("AlwaysOnTop"), "1");
    store.unreadable["CONTAINER_DEFAULT_INFO"] = true;
    EXPECT_EQ(Send("load_container_definfo", {{"config_type", "CONTAINER_DEFAULT_INFO"}}).GetReturnString(), "fail");
}

// Every password of 0 to 64 bytes of any byte values survives the store, zero bytes included.
TEST_F(Options, PasswordRoundTripsThroughTheStore)
{
    // A fixed seed keeps the random passwords the same on every run.
    std::mt19937 random(11);
    for (std::size_t length = 0; length <= 64; ++length) {
        std::string password(length, '\0');
        for (char& c : password) c = static_cast<char>(random() & 0xFF);
        // Length 1 is forced to a lone zero byte, the case most likely to be cut short.
        if (length == 1) password = std::string(1, '\0');
        const std::string stored = ProtectPassword(password, "3735928559");
        // The protected form contains no zero byte, so it can be stored as text.
        EXPECT_EQ(stored.find('\0'), std::string::npos);
        EXPECT_EQ(UnprotectPassword(stored, "3735928559"), password) << length;
    }
    // On another machine (another key) the password does not come back.
    EXPECT_NE(UnprotectPassword(ProtectPassword("secret", "1"), "2"), "secret");
    // Text that is not base64 unprotects to an empty password.
    EXPECT_EQ(UnprotectPassword("not base64!", "1"), "");
    // Four base64 characters decode to at most 3 bytes, so the result cannot be longer.
    EXPECT_EQ(UnprotectPassword("AAAA", "1").size() <= 3, true);

    // And through the bus: set, save, a fresh manager loads it back.
    Load();
    CKSMPParser set("x", "OPTION_MANAGER", "set_opt_data");
    // SetData with an explicit length of 4 keeps the inner zero byte, which SetString would stop
    // at.
    set.SetData("KeepPW", "a\0b\xff", 4);
    logic.Handle(set);
    Send("save_option", {{"x", "0"}, {"y", "0"}});
    // A second manager with the same store and key but no apply callback must load the saved
    // password back.
    OptionLogic other(store, "3735928559", nullptr);
    CKSMPParser load("x", "OPTION_MANAGER", "load_option");
    load.SetString("config_type", "USER_SETTING_OPTION_INFO");
    other.Handle(load);
    EXPECT_EQ(other.Option().keepPw, std::string("a\0b\xff", 4));
}

TEST(StartLine, ReadsTheCommandLineMessage)
{
    // "CMD_R:1=2" gives restart 2 with no message.
    EXPECT_EQ(ReadStartLine("ksmp:////CMDLINE?CMD_R:1=2").restart, 2);
    EXPECT_EQ(ReadStartLine("ksmp:////CMDLINE?CMD_R:1=2").message, "");
    // A message containing "?" and "&" survives RestartLine and ReadStartLine unchanged, with
    // restart 1.
    const StartLine back = ReadStartLine(RestartLine("다시 로그인하세요? & 그래요"));
    EXPECT_EQ(back.restart, 1);
    EXPECT_EQ(back.message, "다시 로그인하세요? & 그래요");
    // A line wrapped in double quotes is read the same as one without.
    EXPECT_EQ(ReadStartLine("\"ksmp:////CMDLINE?CMD_R:1=1\"").restart, 1);
    // Each of these lines gives restart 0 and an empty message.
    for (const char* bad : {"", "garbage", "ksmp:////CMDLINE?CMD_R:5=2", "ksmp:////CMDLINE?CMD_R:1=2&CMD_RMSG:99=x"}) {
        const StartLine line = ReadStartLine(bad);
        EXPECT_EQ(line.restart, 0) << bad;
        EXPECT_EQ(line.message, "") << bad;
    }
}

}  // namespace
