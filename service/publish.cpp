// Publishing: files are copied into a hidden folder of the FTP root first and moved into place
// whole, and the version is recorded last, so that a launcher never sees half a version.
#include "service/publish.h"

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "service/answer_codes.h"

namespace fs = std::filesystem;

namespace svc {
namespace {

// Versions and file names become folder names and FTP paths, and the launcher drops every space
// of its patch list: only plain characters are taken.
bool PlainName(const std::string& s)
{
    // Allows 1 to 64 characters from letters, digits, '.', '_' and '-', excluding "." and "..";
    // "1.0.3" passes, while "a b" and "../x" do not.
    return !s.empty() && s.size() <= 64 && s != "." && s != ".." && std::all_of(s.begin(), s.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
               c == '_' || c == '-';
    });
}

// Only whitespace is excluded, because a target is one tab-separated field of a CR LF line;
// backslashes and '@' pass.
bool PlainTarget(const std::string& s)
{
    return !s.empty() && s.find_first_of(" \t\r\n") == std::string::npos;
}

// The buffer copy reads the file without touching the stream's state, so `in` stays failed only
// when the file could not be opened, and an empty file reads as true with an empty text.
bool ReadFile(const fs::path& path, std::string& out)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    out = text.str();
    return static_cast<bool>(in) || in.eof();
}

// Sets the reason and returns kBadRequest, so each check can refuse in one return statement.
int Refuse(std::string& message, const std::string& text)
{
    message = text;
    return code::kBadRequest;
}

}  // namespace

// For version "1.2" and one file ("a.dll", "@INSTALL_PATH@\a.dll") the list is "@VERSION@=1.2",
// "@FILE_CNT@=1" and "a.dll<TAB>@INSTALL_PATH@\a.dll", each line ended by CR LF.
std::string MakePatchList(const std::string& version, const std::vector<std::pair<std::string, std::string>>& files)
{
    std::string list = "@VERSION@=" + version + "\r\n@FILE_CNT@=" + std::to_string(files.size()) + "\r\n";
    for (const auto& [name, target] : files) list += name + "\t" + target + "\r\n";
    return list;
}

bool ReadPatchList(std::string text, std::string& version, std::vector<std::string>& names)
{
    text.erase(std::remove(text.begin(), text.end(), ' '), text.end());
    // Appending CR LF gives the last line an ending, so the searches for the version's line end
    // and for the count's line end always succeed.
    text += "\r\n";
    const std::size_t v = text.find("@VERSION@=");
    if (v == std::string::npos) return false;
    const std::size_t vEnd = text.find("\r\n", v);
    // 10 is the length of "@VERSION@="; the version is everything up to that line's CR LF.
    version = text.substr(v + 10, vEnd - v - 10);
    const std::size_t c = text.find("@FILE_CNT@=", vEnd);
    if (c == std::string::npos) return false;
    // 11 is the length of "@FILE_CNT@="; atoi stops at the first non-digit, so a missing or
    // non-numeric count reads as 0 and the list holds no names.
    const int count = std::atoi(text.c_str() + c + 11);
    std::size_t pos = text.find("\r\n", c) + 2;
    names.clear();
    // Each counted entry must have a tab followed by a CR LF, else the list is refused; only the
    // text before the tab, the remote name, is kept.
    for (int i = 0; i < count; ++i) {
        const std::size_t tab = text.find('\t', pos);
        if (tab == std::string::npos) return false;
        const std::size_t end = text.find("\r\n", tab);
        if (end == std::string::npos) return false;
        names.push_back(text.substr(pos, tab - pos));
        pos = end + 2;
    }
    return true;
}

int Publish(Store& store, const PublishRequest& r, std::string& message)
{
    // All checks up to the staging step write nothing, so a refusal there leaves the FTP root
    // untouched.
    if (!PlainName(r.version)) return Refuse(message, "a version is 1-64 letters, digits, '.', '_' or '-'");
    if (r.setupFile.empty() && r.patchFiles.empty() && r.patchList.empty())
        return Refuse(message, "nothing to publish: give --setup, --patch or --patch-list");
    if (!r.patchFiles.empty() && !r.patchList.empty()) return Refuse(message, "give --patch or --patch-list, not both");
    std::vector<Release> releases;
    if (store.ListReleases(releases) != code::kOk) return Refuse(message, "the store cannot be read");
    // A version already in the store is refused with kAlreadyPresent rather than kBadRequest.
    for (const Release& known : releases)
        if (known.version == r.version) {
            message = "version " + r.version + " was published before";
            return code::kAlreadyPresent;
        }

    // What goes where: (source, name) per folder.
    std::vector<std::pair<fs::path, std::string>> patch;
    std::string list;
    if (!r.patchList.empty()) {
        std::string listVersion;
        std::vector<std::string> names;
        if (!ReadFile(r.patchList, list) || !ReadPatchList(list, listVersion, names))
            return Refuse(message, "the patch list cannot be read as a launcher reads it: " + r.patchList);
        if (listVersion != r.version)
            return Refuse(message, "the patch list names version " + listVersion + ", not " + r.version);
        // Files named in a prepared list are taken from the folder that holds the list.
        for (const std::string& name : names) patch.emplace_back(fs::path(r.patchList).parent_path() / name, name);
    } else {
        std::vector<std::pair<std::string, std::string>> entries;
        // "dir/x.dll=@INSTALL_PATH@\bin\x.dll" gives source "dir/x.dll", name "x.dll" and the
        // target after '='; without '=', substr(0, npos) keeps the whole argument and the target
        // defaults to "@INSTALL_PATH@\x.dll".
        for (const std::string& patchArg : r.patchFiles) {
            const std::size_t eq = patchArg.find('=');
            const fs::path source = patchArg.substr(0, eq);
            const std::string name = source.filename().string();
            const std::string target = eq == std::string::npos ? "@INSTALL_PATH@\\" + name : patchArg.substr(eq + 1);
            if (!PlainTarget(target)) return Refuse(message, "a target has no spaces, tabs or line ends: " + target);
            patch.emplace_back(source, name);
            entries.emplace_back(name, target);
        }
        // With no patch files, no list is made, and the release gets no patch path.
        if (!entries.empty()) list = MakePatchList(r.version, entries);
    }
    for (const auto& [source, name] : patch) {
        if (!PlainName(name)) return Refuse(message, "a patch file name is 1-64 letters, digits, '.', '_' or '-': " + name);
        // The list is written under this name into the same folder, so a patch file of that name
        // would clash with it.
        if (name == kPatchListName) return Refuse(message, std::string("a patch file may not be named ") + kPatchListName);
        if (!fs::is_regular_file(source) || fs::file_size(source) == 0)
            return Refuse(message, "a patch file is missing or empty: " + source.string());
    }
    const fs::path setup(r.setupFile);
    if (!r.setupFile.empty() && (!PlainName(setup.filename().string()) || !fs::is_regular_file(setup) || fs::file_size(setup) == 0))
        return Refuse(message, "the setup file is missing, empty or has an unusual name: " + r.setupFile);

    const fs::path root(r.ftpRoot);
    const fs::path staging = root / (".publishing-" + r.version);
    std::error_code ec;
    // A staging folder left by an earlier attempt at this version is cleared, so the fresh folders
    // below can be created and copied into.
    fs::remove_all(staging, ec);
    Release release{r.version, {}, {}, static_cast<std::int64_t>(std::time(nullptr))};
    auto fail = [&](const std::string& text) {
        fs::remove_all(staging, ec);
        return Refuse(message, text);
    };
    // create_directories returns false when the folder already exists, which cannot happen here
    // because the staging folder was just removed.
    if (!fs::create_directories(staging / "patch", ec) || !fs::create_directories(staging / "setup", ec))
        return fail("cannot write into the FTP root " + root.string());
    for (const auto& [source, name] : patch)
        if (!fs::copy_file(source, staging / "patch" / name, ec)) return fail("cannot copy " + source.string());
    if (!list.empty()) {
        std::ofstream out(staging / "patch" / kPatchListName, std::ios::binary);
        if (!(out << list).flush()) return fail("cannot write the patch list");
        // The patch path is recorded only when a list exists, since the launcher fetches the patch
        // through its list.
        release.patchPath = "/patch/" + r.version;
    }
    if (!r.setupFile.empty()) {
        if (!fs::copy_file(setup, staging / "setup" / setup.filename(), ec)) return fail("cannot copy " + r.setupFile);
        release.setupPath = "/setup/" + r.version + "/" + setup.filename().string();
    }
    // Each kind is moved as a whole folder by one rename. A setup-only publish leaves "patch"
    // empty, so no patch folder is made for it.
    for (const char* kind : {"patch", "setup"}) {
        const fs::path done = root / kind / r.version;
        if (fs::is_empty(staging / kind)) continue;
        fs::create_directories(root / kind, ec);
        // Any folder already at the version's place, which the store does not list as published,
        // is replaced.
        fs::remove_all(done, ec);
        fs::rename(staging / kind, done, ec);
        if (ec) return fail("cannot move the files into " + done.string());
    }
    fs::remove_all(staging, ec);
    // The version is recorded only after its files are in place, so the login server never offers
    // a version whose files are still moving.
    const int recorded = store.AddRelease(release);
    if (recorded != code::kOk) {
        message = recorded == code::kAlreadyPresent ? "version " + r.version + " was published meanwhile"
                                                    : "the store refused the version";
        // A failure inside the store is reported as kBadRequest; other codes, such as
        // kAlreadyPresent from a concurrent publish, pass through.
        return recorded == kStoreFailed ? code::kBadRequest : recorded;
    }
    message = "published " + r.version + (release.setupPath.empty() ? "" : ", setup " + release.setupPath) +
              (release.patchPath.empty() ? "" : ", patch " + release.patchPath);
    return code::kOk;
}

}  // namespace svc
