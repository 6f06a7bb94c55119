#include "panel/PanelFrame.h"

#include "panel/PanelPlacement.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <vector>

namespace skelvane::PanelFrame {

namespace {

constexpr double width = 360;

Rect toRect(const QRect& rect) {
    return {double(rect.x()), double(rect.y()), double(rect.width()), double(rect.height())};
}

QRect toQRect(const Rect& rect) {
    return QRect(int(std::lround(rect.x)), int(std::lround(rect.y)), int(std::lround(rect.width)),
                 int(std::lround(rect.height)));
}

} // namespace

QRect target(const QRect& anchor, int contentHeight, const QList<Screen>& screens,
             const QPoint& pointer) {
    // The placement counts y upwards: every rectangle is flipped once against the desktop's
    // height on the way in and on the way out.
    double desktopHeight = 0;
    for (const Screen& screen : screens) {
        desktopHeight = std::max(desktopHeight, double(screen.frame.y() + screen.frame.height()));
    }
    std::vector<PanelPositioner::Screen> flipped;
    for (const Screen& screen : screens) {
        flipped.push_back({flipVertically(toRect(screen.frame), desktopHeight),
                           flipVertically(toRect(screen.usable), desktopHeight)});
    }
    std::optional<Rect> icon =
        anchor.isEmpty() ? std::nullopt
                         : std::optional<Rect>(flipVertically(toRect(anchor), desktopHeight));
    const PanelPositioner::Point at = flipVertically(
        PanelPositioner::Point{double(pointer.x()), double(pointer.y())}, desktopHeight);
    const PanelPositioner positioner{8, 6};
    const auto place = [&](double height) {
        return positioner.place(icon, {width, height}, flipped, at,
                                PanelPositioner::Policy::belowStatusItem);
    };
    const double wanted = panelHeight(contentHeight, std::numeric_limits<double>::infinity());
    const auto first = place(wanted);
    if (!first) {
        return QRect(0, 0, int(width), int(wanted));
    }
    // The height is limited by the usable height of the screen the panel lands on, below the
    // icon when it lies inside that area.
    Rect usable = flipped[std::size_t(first->screenIndex)].visibleFrame;
    if (first->arrowX) {
        usable = PanelPositioner::roomBelow(*icon, usable);
    }
    const auto placed = place(panelHeight(contentHeight, usable.height));
    return toQRect(flipVertically(placed->frame, desktopHeight));
}

} // namespace skelvane::PanelFrame
