// The site tree's rules that need no window: the order of items, the picture an entry shows, the
// name a new group gets, what an in-place edit leaves, and when a drag scrolls the tree.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace autologin {

// The pictures of the tree, in the order of its image list.
enum class TreeImage : int {
    kPlaceholder = 0,
    kFolderClosed,
    kFolderOpen,
    kEntry,            // any address without a picture of its own
    kEntryHttps,
    kEntryFtp,
    kEntryHttpLogin,
    kEntryHttpsLogin,
    kEntryFtpLogin,
    kCount
};

constexpr int ImageIndex(TreeImage image)
{
    return static_cast<int>(image);
}

// The picture of an entry: by the address's scheme (letters in any case) and whether a user id
// is stored for it. Plain http shows its own picture only with a stored login.
TreeImage EntryImage(std::string_view url, bool login);

// Compares two texts as the locale does (negative, zero or positive); the Windows side passes the
// system's case-sensitive comparison for the user's locale.
using TextCompare = std::function<int(std::string_view, std::string_view)>;

// Sibling order: a text whose first byte is below 0x80 (digits, Latin letters, signs) comes before
// one that starts with a double-byte character (Korean); texts of the same kind go by compare.
// An empty text counts as the first kind.
int CompareItemTexts(std::string_view a, std::string_view b, const TextCompare& compare);

// The first of "새 그룹", "새 그룹 (1)" ... "새 그룹 (1023)" for which taken() is false.
std::optional<std::string> FirstFreeGroupName(const std::function<bool(const std::string&)>& taken);

// What an in-place edit that ended with typed text leaves: the text without trailing blanks, or
// nothing (keep the old text) when that is empty or the marker an Escape leaves in the box.
inline constexpr std::string_view kEditCanceledMarker = "$$__EDIT_CANCELED__$$";
std::optional<std::string> EditedText(std::string_view typed);

// While an entry is dragged, the tree scrolls when the cursor is within 10 pixels of its top or
// bottom edge or beyond it: the further out, the more often (every 6th tick in the band, every
// tick from 90 pixels beyond the edge).
enum class DragScroll { kNone, kUp, kDown };
struct DragScrollStep {
    DragScroll direction = DragScroll::kNone;
    bool scrollNow = false;  // this tick moves the tree by one line
};
// y, top and bottom in one coordinate system (bottom is one past the last row); tick counts the
// timer's ticks since the drag began, from 1.
DragScrollStep DragScrollTick(int y, int top, int bottom, unsigned tick);

}  // namespace autologin
