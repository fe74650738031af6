// Text and placement rules of the main dialog that need no window: the tray tip's length and
// the snapping of the window to the screen's edges.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The tray tip field holds 63 bytes and a NUL. The text is cut before a double-byte character
// that would not fit whole, so the tip never ends in half a character.
constexpr std::size_t kTrayTipBytes = 63;
std::string CutTrayTip(std::string_view tip);

// Snaps one coordinate of a window: within 10 pixels of 0 it becomes 0; otherwise, when its far
// edge (position + extent) lies within 10 pixels of the work area's far edge on either side,
// the window is put flush against that edge.
int SnapToEdge(int position, int extent, int workAreaEnd);
