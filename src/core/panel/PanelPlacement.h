#pragma once

#include "panel/Rect.h"
#include "texts/EnumText.h"

#include <optional>
#include <string_view>
#include <vector>

namespace skelvane {

// Where the drop-down panel goes: under the tray icon, centred on it, inside the usable area of
// the icon's screen; or the top-right corner of a screen when the icon's place cannot be used.
//
// All geometry here has y growing upwards (a rectangle's y is its bottom edge, maxY() its top),
// in device-independent pixels in one global space. The desktop reports y growing downwards:
// convert once at the boundary with flipVertically().
struct PanelPositioner {
    enum class Policy { belowStatusItem, topRight };

    struct Point {
        double x = 0;
        double y = 0;

        bool operator==(const Point&) const = default;
    };

    struct Size {
        double width = 0;
        double height = 0;

        bool operator==(const Size&) const = default;
    };

    struct Screen {
        Rect frame;        // the whole screen
        Rect visibleFrame; // the part not covered by panels and docks

        bool operator==(const Screen&) const = default;
    };

    struct Placement {
        Rect frame;
        int screenIndex = 0; // into the screens given
        // The anchor's centre measured from the panel's left edge; only under the tray icon.
        std::optional<double> arrowX;
        // Asked for the place under the icon, got the top-right corner.
        bool usedFallback = false;

        bool operator==(const Placement&) const = default;
    };

    double margin = 0; // kept from the edges of the usable area
    double gap = 0;    // between the bottom of the icon and the top of the panel

    bool operator==(const PanelPositioner&) const = default;

    // The panel's frame for the wanted size. The width is never changed; the height is cut to
    // the usable height (under the icon: of roomBelow()) less one margin. Absent only when there
    // are no screens.
    std::optional<Placement> place(const std::optional<Rect>& anchor, Size panelSize,
                                   const std::vector<Screen>& screens,
                                   const std::optional<Point>& pointer, Policy policy) const;

    // The part of a usable area `visibleFrame` that a panel under `anchor` may fill. Where the
    // icon lies inside the area, in its upper half (a tray bar that reserves nothing, or a desktop
    // that tells no usable area apart from the screen), the area's top is taken to be the icon's
    // bottom edge, so that the panel never covers the icon; otherwise the area itself.
    static Rect roomBelow(const Rect& anchor, const Rect& visibleFrame);
    // The screen of an anchor: the first whose frame holds the point one below the anchor's
    // bottom edge, else the first whose frame holds the anchor's centre.
    static std::optional<int> screenIndex(const Rect& anchor, const std::vector<Screen>& screens);

    // The first screen whose frame holds the point (left and bottom edges belong to a frame,
    // right and top edges do not).
    static std::optional<int> screenIndex(Point point, const std::vector<Screen>& screens);
};

template <> struct EnumNames<PanelPositioner::Policy> {
    static constexpr std::array<std::string_view, 2> names{"belowStatusItem", "topRight"};
};

// The panel's height: the content's fitting height, at least 120 and at most the usable height
// of its screen less 16.
double panelHeight(double fittingHeight, double visibleHeight);

// The same rectangle measured from the other end of the y axis: turns y-down into y-up
// coordinates and back. Any height used the same way both ways will do; the height of the whole
// desktop keeps every value positive.
Rect flipVertically(const Rect& rect, double desktopHeight);
// A pointer position names a pixel: this is where that pixel lies after the flip (its bottom
// left corner), so that the pointer in a screen's topmost row still lies on that screen.
PanelPositioner::Point flipVertically(PanelPositioner::Point point, double desktopHeight);

} // namespace skelvane
