// The open panel's grips and drag sizes.
#include "autologin/component_window_layout.h"

#include <algorithm>

namespace autologin {

Grip PanelGrips::Hit(int x, int y) const
{
    if (corner.Contains(x, y)) return Grip::kCorner;
    if (bottom.Contains(x, y)) return Grip::kBottom;
    if (right.Contains(x, y)) return Grip::kRight;
    return Grip::kNone;
}

PanelGrips GripsOf(PanelSize client)
{
    const int w = client.width;
    const int h = client.height;
    return {{w - 7, h - 7, 7, 7}, {0, h - 6, w - 7, 6}, {w - 6, 0, 6, h - 7}};
}

PanelSize ClampPanelSize(PanelSize wanted, int maxHeight)
{
    PanelSize out;
    out.width = std::clamp(wanted.width, kMinPanelWidth, kMaxPanelWidth);
    // A work area lower than the minimum still leaves the panel its minimum.
    out.height = std::max(kMinPanelHeight, std::min(wanted.height, maxHeight));
    return out;
}

PanelSize DraggedSize(Grip grip, PanelSize start, int dx, int dy, int maxHeight)
{
    PanelSize wanted = start;
    if (grip == Grip::kCorner || grip == Grip::kRight) wanted.width += dx;
    if (grip == Grip::kCorner || grip == Grip::kBottom) wanted.height += dy;
    return ClampPanelSize(wanted, maxHeight);
}

}  // namespace autologin
