// The open panel's resize grips and the sizes a drag on them asks for: the corner changes both
// width and height, the bottom edge the height, the right edge the width, always within the
// panel's limits.
#pragma once

namespace autologin {

constexpr int kCollapsedWidth = 160;
constexpr int kCollapsedHeight = 22;
constexpr int kMinPanelWidth = 160;
constexpr int kMaxPanelWidth = 600;
constexpr int kMinPanelHeight = 100;
constexpr int kDefaultPanelWidth = 200;
constexpr int kDefaultPanelHeight = 300;
// Client y below this is the top strip (right click: favourites, double click: mode).
constexpr int kTopStripHeight = 18;

struct PanelSize {
    int width = 0;
    int height = 0;
    bool operator==(const PanelSize&) const = default;
};

struct PanelRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool Contains(int px, int py) const { return px >= x && py >= y && px < x + width && py < y + height; }
};

enum class Grip { kNone, kCorner, kBottom, kRight };

struct PanelGrips {
    PanelRect corner;
    PanelRect bottom;
    PanelRect right;
    // The corner wins where the edges meet it.
    Grip Hit(int x, int y) const;
};

PanelGrips GripsOf(PanelSize client);

// Width kept in 160..600, height in 100..maxHeight (the work area's bottom).
PanelSize ClampPanelSize(PanelSize wanted, int maxHeight);

// The size asked for when the mouse has moved by (dx, dy) since the press on grip at size start.
PanelSize DraggedSize(Grip grip, PanelSize start, int dx, int dy, int maxHeight);

}  // namespace autologin
