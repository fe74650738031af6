// The patch list reader and the rules that keep every downloaded file inside its folder.
#include "launcher/patch_list.h"

#include <cstdlib>

#include "framework/cp949.h"
#include "launcher/patch_codes.h"

namespace launcher {

namespace {

// Every line of the list, the added last one included, must end with CR LF; a bare LF is not taken
// as a line end.
constexpr std::string_view kLineEnd = "\r\n";
constexpr std::string_view kVersionMarker = "@VERSION@=";
constexpr std::string_view kCountMarker = "@FILE_CNT@=";
constexpr std::string_view kInstallMarker = "@INSTALL_PATH@";

}  // namespace

// Removing spaces lets "@FILE_CNT@= 3" match its marker, but a remote name or target holding
// spaces is read without them, e.g. "My File.pak" becomes "MyFile.pak".
PatchListReader::PatchListReader(std::string_view fileText)
{
    m_text.reserve(fileText.size() + kLineEnd.size());
    for (char c : fileText) {
        if (c != ' ') m_text += c;
    }
    // With this closing CR LF, the line end after a marker is always found, even when the version
    // or count line is the file's last line and has no line end of its own.
    m_text += kLineEnd;
}

int PatchListReader::ReadHeader()
{
    // The markers are searched anywhere in the text, so the version line need not come first; the
    // count marker is looked for only after the version line.
    const std::size_t version = m_text.find(kVersionMarker);
    if (version == std::string::npos) return kNoVersionLine;
    const std::size_t versionStart = version + kVersionMarker.size();
    const std::size_t versionEnd = m_text.find(kLineEnd, versionStart);
    m_version = m_text.substr(versionStart, versionEnd - versionStart);
    // An empty version written to the registry would make the next start take the installation
    // for a damaged one and remove it; one longer than the stored value cannot be read back.
    if (m_version.empty() || m_version.size() > kMaxVersionBytes) return kNoVersionLine;

    const std::size_t count = m_text.find(kCountMarker, versionEnd + kLineEnd.size());
    if (count == std::string::npos) return kNoCountLine;
    const std::size_t countStart = count + kCountMarker.size();
    const std::size_t countEnd = m_text.find(kLineEnd, countStart);
    // atoi gives 0 for text that is no number, so "@FILE_CNT@=abc" yields a list with no entries
    // rather than an error.
    m_count = std::atoi(m_text.substr(countStart, countEnd - countStart).c_str());
    m_cursor = countEnd + kLineEnd.size();
    return 0;
}

int PatchListReader::NextEntry(const std::string& installFolder, std::string& remoteName, std::string& target)
{
    const std::size_t tab = m_text.find('\t', m_cursor);
    const std::size_t lineEnd = m_text.find(kLineEnd, m_cursor);
    // The name must end on its own line: a TAB of a later line would make a name of two lines.
    if (tab == std::string::npos || (lineEnd != std::string::npos && lineEnd < tab)) return kEntryNoTab;
    remoteName = m_text.substr(m_cursor, tab - m_cursor);
    if (!IsPlainFileName(remoteName)) return kEntryNoTab;

    const std::size_t targetEnd = m_text.find(kLineEnd, tab + 1);
    if (targetEnd == std::string::npos) return kEntryNoLineEnd;
    const std::string_view raw = std::string_view(m_text).substr(tab + 1, targetEnd - tab - 1);
    if (!IsInstallTarget(raw)) return kEntryNoLineEnd;
    m_cursor = targetEnd + kLineEnd.size();

    // The marker is replaced only after IsInstallTarget has checked the raw text; e.g.
    // installFolder "C:\Game" and raw "@INSTALL_PATH@\Data\a.pak" give "C:\Game\Data\a.pak", and
    // any further marker is replaced the same way.
    target.clear();
    std::size_t from = 0;
    for (std::size_t at; (at = raw.find(kInstallMarker, from)) != std::string_view::npos;
         from = at + kInstallMarker.size()) {
        target.append(raw.substr(from, at - from));
        target.append(installFolder);
    }
    target.append(raw.substr(from));
    return 0;
}

bool IsPlainFileName(std::string_view name)
{
    // ".." is refused anywhere, even inside a name such as "a..b"; bytes of 0x80 and up pass, so
    // multi-byte names are allowed.
    if (name.empty() || name.find("..") != std::string_view::npos) return false;
    for (char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\\' || c == '/' || c == ':' || byte < 0x20) return false;
    }
    return true;
}

bool IsInstallTarget(std::string_view target)
{
    // The marker is 14 characters, so a target needs more than 15: "@INSTALL_PATH@\" alone, with
    // nothing after the backslash, is refused.
    return target.size() > kInstallMarker.size() + 1 && target.substr(0, kInstallMarker.size()) == kInstallMarker &&
           target[kInstallMarker.size()] == '\\' && target.find("..") == std::string_view::npos;
}

bool IsFtpCommandText(std::string_view text)
{
    // Bytes of 0x80 and up pass, so non-ASCII text is allowed; only bytes below 0x20 and DEL are
    // refused.
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) return false;
    }
    return true;
}

std::string RemoteListPath(std::string_view folder)
{
    std::string path(folder);
    // A slash is added only when missing: "patch" and "patch/" both give
    // "patch/KelvaraPatchList.inf", and an empty folder gives "/KelvaraPatchList.inf".
    if (path.empty() || path.back() != '/') path += '/';
    return path + "KelvaraPatchList.inf";
}

std::string_view DownloadName(std::string_view remotePath)
{
    // A path ending in "/" gives an empty name, which DownloadClient's IsPlainFileName check then
    // refuses.
    const std::size_t slash = remotePath.rfind('/');
    return slash == std::string_view::npos ? remotePath : remotePath.substr(slash + 1);
}

bool IsSetupDownload(std::string_view localPath)
{
    // The match ignores case and may fall anywhere in the path, so "...\Download\KelvaraSetup.EXE"
    // counts as the installer.
    return fw::ToLower(localPath).find("setup.exe") != std::string::npos;
}

}  // namespace launcher
