// The tray tip cut and the edge snapping of the main dialog.
#include "container/window_edges.h"

#include <cstdlib>

#include "framework/cp949.h"

std::string CutTrayTip(std::string_view tip)
{
    std::size_t end = 0;
    while (end < tip.size()) {
        const std::size_t next = end + fw::CharLength(tip, end);
        // A character is taken only if it fits whole: 62 bytes followed by a two-byte character
        // give next = 64 > 63, so the tip is cut at 62.
        if (next > kTrayTipBytes) break;
        end = next;
    }
    return std::string(tip.substr(0, end));
}

int SnapToEdge(int position, int extent, int workAreaEnd)
{
    constexpr int kReach = 10;
    // With kReach 10, any position from -10 to 10 snaps to 0.
    if (position >= -kReach && position <= kReach) return 0;
    // A far edge within 10 pixels of the work area's end on either side snaps flush: with position
    // 1010, extent 200 and end 1220, |1210 - 1220| = 10 gives 1020.
    if (std::abs(position + extent - workAreaEnd) <= kReach) return workAreaEnd - extent;
    return position;
}
