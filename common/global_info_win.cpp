// The named stores of theGlobal: the user's copy over the installation's copy.
#include "common/global_info.h"

#include <shlobj.h>

#include "common/store_file.h"
#include "framework/cp949.h"
#include "framework/window.h"

CGlobalInfo theGlobal;

namespace {

std::string StorePath(const std::string& folder, const char* store) { return folder + "\\" + store + ".ini"; }

// Looks up section/key in the user's copy, then in the installation's. False when a copy that
// exists cannot be used; value is null when neither holds the key.
bool Lookup(CGlobalInfo& global, const char* section, const char* key, const char* store, std::string& value,
            bool& found)
{
    found = false;
    if (!section || !key || !kcommon::IsValidStoreName(store)) return false;
    for (const std::string& folder : {global.UserStoreFolder(), global.InstallStoreFolder()}) {
        if (folder.empty()) continue;
        kcommon::StoreData data;
        const kcommon::StoreFileState state = kcommon::LoadStoreFile(StorePath(folder, store), data);
        if (state == kcommon::StoreFileState::Damaged) return false;
        if (state == kcommon::StoreFileState::Missing) continue;
        if (const std::string* v = data.Find(section, key)) {
            value = *v;
            found = true;
            return true;
        }
    }
    return true;
}

}  // namespace

std::string CGlobalInfo::UserStoreFolder()
{
    char buffer[MAX_PATH] = {};
    const DWORD n = GetEnvironmentVariableA("KELVARA_USERDATA", buffer, MAX_PATH);
    if (n > 0 && n < MAX_PATH) return buffer;
    if (FAILED(SHGetFolderPathA(nullptr, CSIDL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, buffer))) return {};
    return std::string(buffer) + "\\Kelvara";
}

std::string CGlobalInfo::InstallStoreFolder()
{
    std::string module;
    if (!GetDirectory("MODULE", module)) return {};
    return module + "\\Config";
}

bool CGlobalInfo::GetPrivateString(const char* section, const char* key, const char* defaultValue, std::string& out,
                                   const char* store)
{
    std::string value;
    bool found = false;
    const bool ok = Lookup(*this, section, key, store, value, found);
    out = found ? value : std::string(defaultValue ? defaultValue : "");
    return ok;
}

int CGlobalInfo::GetPrivateInt(const char* section, const char* key, int defaultValue, const char* store)
{
    std::string value;
    bool found = false;
    if (!Lookup(*this, section, key, store, value, found) || !found) return defaultValue;
    // Decimal reading in the manner of atoi, without its overflow.
    std::string_view text = fw::TrimLeft(value);
    bool negative = false;
    if (!text.empty() && (text[0] == '-' || text[0] == '+')) negative = text[0] == '-', text.remove_prefix(1);
    unsigned number = 0;
    for (char c : text) {
        if (c < '0' || c > '9') break;
        number = number * 10u + static_cast<unsigned>(c - '0');
    }
    return static_cast<int>(negative ? 0u - number : number);
}

bool CGlobalInfo::WritePrivateString(const char* section, const char* key, const char* value, const char* store)
{
    if (!section || !key || !*key || !kcommon::IsValidStoreName(store)) return false;
    const std::string folder = UserStoreFolder();
    if (folder.empty()) return false;
    CreateDirectoryA(folder.c_str(), nullptr);
    const std::string path = StorePath(folder, store);
    kcommon::StoreData data;
    // A damaged file keeps what it holds: writing only the new key would lose everything else.
    const kcommon::StoreFileState state = kcommon::LoadStoreFile(path, data);
    if (state == kcommon::StoreFileState::Damaged) return false;
    // Rewriting a file waits for the disk: a value it already holds is not written again (a
    // layout keeps its size at every size change, mostly the same one).
    const std::string_view text = value ? value : "";
    const std::string* held = data.Find(section, key);
    if (state == kcommon::StoreFileState::Loaded && held && *held == text) return true;
    data.Set(section, key, text);
    return kcommon::SaveStoreFile(path, data);
}

bool CGlobalInfo::WritePrivateInt(const char* section, const char* key, int value, const char* store)
{
    return WritePrivateString(section, key, std::to_string(value).c_str(), store);
}
