// The patcher's decisions, apart from its window.
#include "launcher/check_rules.h"

#include "framework/cp949.h"
#include "launcher/launcher_texts.h"

namespace launcher {

AnswerAction ChooseAnswerAction(std::string_view code, bool installed)
{
    // Codes are compared as exact strings, so "100 " or "0100" is not "100" and falls through to
    // kNetworkFailure, as an empty code does.
    if (code == "fail") return AnswerAction::kNothing;
    // The code is "100" in both cases, and installed alone decides between starting the container
    // and reporting a missing install file.
    if (code == "100") return installed ? AnswerAction::kStartContainer : AnswerAction::kNoInstallFile;
    if (code == "210") return AnswerAction::kDownloadClient;
    if (code == "220") return AnswerAction::kPatchClient;
    return AnswerAction::kNetworkFailure;
}

std::optional<std::string> CloseStatusText(int closeType, int closeError)
{
    constexpr int kConnectFailed = 1000;
    constexpr int kClosedByPeer = 100;
    // A failed connect always gets a status text. For an error other than 1100 or 1200 that text
    // is an empty string, not nullopt, so the status line is cleared rather than kept.
    if (closeType == kConnectFailed) {
        if (closeError == 1100) return std::string(kTextHostNotFound);
        if (closeError == 1200) return std::string(kTextHostNotListening);
        return std::string();
    }
    if (closeType == kClosedByPeer) return std::string(kTextClosedByServer);
    // Any other close type, for example a close the launcher made itself, leaves the status as it
    // is.
    return std::nullopt;
}

bool IsUsableVersion(const std::optional<std::string>& stored) { return stored && !stored->empty(); }

int ProgressWidth(std::uint64_t done, std::uint64_t total, int fullWidth)
{
    // A zero total or a width of zero or less gives 0. This also keeps the division below from
    // dividing by zero.
    if (total == 0 || fullWidth <= 0) return 0;
    if (done >= total) return fullWidth;
    // The product is formed in 128 bits: done * 333 overflows 32 bits from 6.4 MB on.
    const unsigned __int128 product = static_cast<unsigned __int128>(done) * static_cast<unsigned>(fullWidth);
    // done < total here, so the quotient is below fullWidth and fits an int. Example: 1,000,000 of
    // 3,000,000 bytes at width 333 is 333,000,000 / 3,000,000 = 111.
    return static_cast<int>(product / total);
}

std::string FolderKey(std::string_view path)
{
    std::string key;
    key.reserve(path.size());
    // Stepping by CharLength means a trail byte of a double-byte character is never read as '/' or
    // '\'.
    for (std::size_t i = 0; i < path.size(); i += fw::CharLength(path, i)) {
        const std::size_t length = fw::CharLength(path, i);
        char c = path[i];
        if (length == 1 && c == '/') c = '\\';
        const bool separator = length == 1 && c == '\\';
        // i > 1 keeps the doubled separator at the start. Traced: "//srv//a/" becomes \\srv\a: the
        // second '/' at i == 1 is kept, the one at i == 6 is dropped, and the trailing one is
        // popped below.
        if (separator && !key.empty() && key.back() == '\\' && i > 1) continue;
        key.append(length == 1 ? std::string_view(&c, 1) : path.substr(i, length));
    }
    while (key.size() > 1 && key.back() == '\\') key.pop_back();
    fw::ToLowerInPlace(key);
    return key;
}

}  // namespace launcher
