// The favourites import: every first-level folder of the user's Favorites becomes a group and
// every shortcut a site, gathered into one "ie_favorite" upload to the client-processing server.
#include <shlobj.h>
#include <shlwapi.h>

#include <string>
#include <vector>

#include "autologin/autologin_data_mgr.h"
#include "common/data_encoding.h"
#include "framework/handle.h"
#include "framework/message_box.h"

namespace {

// "연결", the browser's links folder.
const std::string kLinksFolder = "연결";
// The size at which ReadBaseUrl stops enlarging its buffer.
constexpr DWORD kMaxBaseUrl = 1 << 20;

// The Favorites path as a file-system path, or empty when the shell cannot give one; both the
// location and the desktop folder are released before returning.
std::string FavoritesFolder()
{
    IShellFolder* desktop = nullptr;
    if (FAILED(SHGetDesktopFolder(&desktop)) || !desktop) return {};
    std::string path;
    PIDLIST_ABSOLUTE location = nullptr;
    if (SUCCEEDED(SHGetSpecialFolderLocation(nullptr, CSIDL_FAVORITES, &location)) && location) {
        STRRET name{};
        char buffer[MAX_PATH] = {};
        if (SUCCEEDED(desktop->GetDisplayNameOf(location, SHGDN_FORPARSING, &name)) &&
            SUCCEEDED(StrRetToBufA(&name, location, buffer, MAX_PATH)))
            path = buffer;
        CoTaskMemFree(location);
    }
    desktop->Release();
    return path;
}

// The whole "BASEURL" value of section "DEFAULT", however long (up to a limit no address reaches).
std::string ReadBaseUrl(const std::string& file)
{
    std::vector<char> buffer(260);
    for (;;) {
        // When the value does not fit, the call returns the buffer size less one, so a length
        // below that means the whole value was read. The buffer goes 260, 1040, 4160 and so on
        // until it reaches 1064960, the first size at or above the limit; what that read gives is
        // returned as it is.
        const DWORD length = GetPrivateProfileStringA("DEFAULT", "BASEURL", "", buffer.data(),
                                                      static_cast<DWORD>(buffer.size()), file.c_str());
        if (length + 1 < buffer.size() || buffer.size() >= kMaxBaseUrl) return std::string(buffer.data(), length);
        buffer.resize(buffer.size() * 4);
    }
}

// The file name up to its first ".url" or ".URL", so "Mail.url" gives "Mail"; a name with neither
// gives an empty description.
std::string Description(const std::string& fileName)
{
    std::size_t end = fileName.find(".url");
    if (end == std::string::npos) end = fileName.find(".URL");
    return end == std::string::npos ? std::string() : fileName.substr(0, end);
}

}  // namespace

int CAutoLoginDataMgr::ImportFavorites()
{
    // A set m_favoritesFolder is used in place of the shell's Favorites folder.
    const std::string folder = m_favoritesFolder.empty() ? FavoritesFolder() : m_favoritesFolder;
    // The upload and the counters are reset on every import, so packets from an earlier import are
    // not sent again.
    m_upload.Reset();
    m_upload.SetHeader("ATLN_DATA_MGR", "cpsvr", "ie_favorite");
    m_uploadCount = 0;
    m_inLinksFolder = false;
    // Depth 0 with group -1: first-level folders become groups and shortcuts directly in the
    // folder have no group.
    ImportFolder(folder, 0, -1);
    // The upload carries the number of packets gathered, which is also the next free index used by
    // addPacket.
    m_upload.SetReturnInt(m_uploadCount);
    // On a failed send the tree is not told to reload and the caller gets kSendFailed.
    if (!Send(m_upload)) {
        fw::ShowMessage(nullptr, "즐겨찾기 정보를 서버로 전송실패 했습니다.", "장애", MB_OK | MB_ICONERROR);
        return alcode::kSendFailed;
    }
    Notify("KELVARA_COMP", "reload_tree");
    return alcode::kDone;
}

void CAutoLoginDataMgr::ImportFolder(const std::string& path, int depth, int groupSeq)
{
    // Each local add runs with "send_to_server" FALSE and answers with the packet the server would
    // need; packets are numbered 0, 1, 2 ... in the upload, and an answer without one adds
    // nothing.
    auto addPacket = [this](const CKSMPParser& answer) {
        int length = 0;
        const char* packet = answer.GetData("snd_packet", length);
        if (!packet || length <= 0) return;
        m_upload.SetData(m_uploadCount++, packet, length);
    };

    WIN32_FIND_DATAA found{};
    HANDLE search = FindFirstFileA((path + "\\*.*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return;
    // The guard closes the search handle on every return path, including the early continues.
    fw::UniqueFind guard(search);
    do {
        const std::string name = found.cFileName;
        const std::string child = path + "\\" + name;
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            if (name == "." || name == "..") continue;
            // Below the first level, subfolders are flattened: their shortcuts go into the same
            // group as their parent, at any depth.
            if (depth >= 1) {
                ImportFolder(child, depth + 1, groupSeq);
            } else if (name == kLinksFolder && !m_inLinksFolder) {
                m_inLinksFolder = true;
                ImportFolder(child, 0, -1);
                m_inLinksFolder = false;
            } else {
                CKSMPParser add("ATLN_DATA_MGR", "local", "add_group");
                add.SetString("group_name", name.c_str());
                add.SetString("send_to_server", "FALSE");
                Execute(&add, 1);
                addPacket(add);
                // The folder's contents are imported only when a group of that name exists after
                // the add; the group's seq, not its name, is passed down.
                const AutoLoginGroup* group = m_store.FindGroup(name);
                if (group) ImportFolder(child, 1, group->seq);
            }
            continue;
        }
        // Every file that is not a directory is tried; files without a BASEURL value are skipped.
        std::string url = ReadBaseUrl(child);
        if (url.empty()) continue;
        if (url.back() == '/') url.pop_back();
        const AutoLoginGroup* group = groupSeq == -1 ? nullptr : m_store.FindGroupBySeq(groupSeq);
        const std::string domain = kcommon::DomainName(url);

        CKSMPParser known("ATLN_DATA_MGR", "local", "get_info_by_domain");
        known.SetString("domain", domain.c_str());
        Execute(&known, 1);
        // When a login is already stored for the domain, its user id and password are copied into
        // the new entry; otherwise both are empty.
        const bool hasLogin = known.GetReturnInt() == alcode::kDone;

        CKSMPParser add("ATLN_DATA_MGR", "local", "add_autologin");
        add.SetString("group_name", group ? group->name.c_str() : "");
        add.SetString("url", url.c_str());
        add.SetString("userid", hasLogin ? known.GetString("userid") : "");
        add.SetString("passwd", hasLogin ? known.GetString("passwd") : "");
        add.SetString("desc", Description(name).c_str());
        add.SetString("is_security", "0");
        add.SetString("domain", domain.c_str());
        add.SetString("send_to_server", "FALSE");
        Execute(&add, 1);
        addPacket(add);
    } while (FindNextFileA(search, &found));
}
