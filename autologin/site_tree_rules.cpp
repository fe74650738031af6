// The site tree's window-free rules: sibling order, entry pictures, new group names, edit results
// and the drag's scroll ticks.
#include "autologin/site_tree_rules.h"

#include <cstdio>

namespace autologin {

// Holds the tree's rules that need no window. EntryImage picks an entry's picture from its address
// scheme. CompareItemTexts orders siblings, putting texts whose first byte is below 0x80 ahead of
// the others. FirstFreeGroupName probes candidate names through a caller's test. EditedText trims
// an edit and spots the cancel marker. DragScrollTick turns the cursor's distance past an edge and
// a tick count into a scroll decision.
TreeImage EntryImage(std::string_view url, bool login)
{
    // Only the part before the first "://" counts as the scheme. "mailto:x" has none and gets the
    // plain entry picture.
    const std::size_t end = url.find("://");
    if (end == std::string_view::npos) return TreeImage::kEntry;
    std::string scheme(url.substr(0, end));
    for (char& c : scheme)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (scheme == "http") return login ? TreeImage::kEntryHttpLogin : TreeImage::kEntry;
    if (scheme == "https") return login ? TreeImage::kEntryHttpsLogin : TreeImage::kEntryHttps;
    if (scheme == "ftp") return login ? TreeImage::kEntryFtpLogin : TreeImage::kEntryFtp;
    return TreeImage::kEntry;
}

namespace {

bool StartsWithDoubleByte(std::string_view text)
{
    // Any first byte of 0x80 or more counts as a double-byte start. An empty text does not.
    return !text.empty() && static_cast<unsigned char>(text.front()) >= 0x80;
}

}  // namespace

int CompareItemTexts(std::string_view a, std::string_view b, const TextCompare& compare)
{
    const bool wideA = StartsWithDoubleByte(a);
    const bool wideB = StartsWithDoubleByte(b);
    // Kinds differ: "Mail" against a Korean text gives -1, whatever the locale compare would say.
    if (wideA != wideB) return wideA ? 1 : -1;
    return compare(a, b);
}

std::optional<std::string> FirstFreeGroupName(const std::function<bool(const std::string&)>& taken)
{
    const std::string base = "새 그룹";
    if (!taken(base)) return base;
    // At most 1024 names are tried, from the bare base through " (1023)". If all are taken, the
    // result is nullopt.
    for (int number = 1; number <= 1023; ++number) {
        char suffix[16];
        std::snprintf(suffix, sizeof suffix, " (%d)", number);
        std::string name = base + suffix;
        if (!taken(name)) return name;
    }
    return std::nullopt;
}

std::optional<std::string> EditedText(std::string_view typed)
{
    std::size_t end = typed.size();
    while (end > 0) {
        const char c = typed[end - 1];
        // Only trailing blanks are cut: "  ab \r\n" becomes "  ab".
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n' && c != '\v' && c != '\f') break;
        --end;
    }
    const std::string_view text = typed.substr(0, end);
    if (text.empty()) return std::nullopt;
    // The marker test ignores the case of letters, so the lowercase spelling of the marker also
    // cancels.
    if (text.size() == kEditCanceledMarker.size()) {
        bool marker = true;
        for (std::size_t i = 0; i < text.size() && marker; ++i) {
            char c = text[i];
            if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
            marker = c == kEditCanceledMarker[i];
        }
        if (marker) return std::nullopt;
    }
    return std::string(text);
}

DragScrollStep DragScrollTick(int y, int top, int bottom, unsigned tick)
{
    // Depth beyond the 10-pixel band, in steps of 20 pixels; the deeper, the shorter the wait.
    int depth = -1;
    DragScroll direction = DragScroll::kNone;
    // If the top and bottom bands overlap, up wins.
    if (y < top + 10) {
        depth = (top + 10 - y) / 20;
        direction = DragScroll::kUp;
    } else if (y > bottom - 10) {
        depth = (y - (bottom - 10)) / 20;
        direction = DragScroll::kDown;
    }
    if (direction == DragScroll::kNone) return {};
    // A depth of 0 (inside the band) waits 6 ticks. 30 pixels past the bottom gives depth 2, so it
    // scrolls on ticks 4, 8 and so on. A depth of 5 or more scrolls on every tick.
    const unsigned divisor = depth < 6 ? static_cast<unsigned>(6 - depth) : 1u;
    return {direction, tick % divisor == 0};
}

}  // namespace autologin
