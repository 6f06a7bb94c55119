#include "panel/PanelPlacement.h"

#include <algorithm>

namespace skelvane {

namespace {

using Screens = std::vector<PanelPositioner::Screen>;

constexpr double minimumPanelHeight = 120;
constexpr double screenEdgeAllowance = 16;

bool contains(const Rect& rect, PanelPositioner::Point point) {
    return rect.x <= point.x && point.x < rect.maxX() && rect.y <= point.y && point.y < rect.maxY();
}

double midY(const Rect& rect) {
    return rect.y + rect.height / 2;
}

} // namespace

std::optional<int> PanelPositioner::screenIndex(Point point, const Screens& screens) {
    for (std::size_t i = 0; i < screens.size(); ++i) {
        if (contains(screens[i].frame, point)) {
            return static_cast<int>(i);
        }
    }
    return std::nullopt;
}

std::optional<int> PanelPositioner::screenIndex(const Rect& anchor, const Screens& screens) {
    // The point just below the icon decides: an icon in a top panel lies on the screen under it.
    if (auto below = screenIndex(Point{anchor.midX(), anchor.y - 1}, screens)) {
        return below;
    }
    return screenIndex(Point{anchor.midX(), midY(anchor)}, screens);
}

std::optional<PanelPositioner::Placement>
PanelPositioner::place(const std::optional<Rect>& anchor, Size panelSize, const Screens& screens,
                       const std::optional<Point>& pointer, Policy policy) const {
    if (screens.empty()) {
        return std::nullopt;
    }
    const double w = panelSize.width;
    const std::optional<int> anchorScreen = anchor ? screenIndex(*anchor, screens) : std::nullopt;
    const bool underIcon = policy == Policy::belowStatusItem && anchorScreen;

    int index = 0;
    if (anchorScreen) {
        index = *anchorScreen;
    } else if (auto pointed = pointer ? screenIndex(*pointer, screens) : std::nullopt) {
        index = *pointed;
    }
    const Rect& screenArea = screens[static_cast<std::size_t>(index)].visibleFrame;
    const Rect v = underIcon ? roomBelow(*anchor, screenArea) : screenArea;
    const double h = std::max(0.0, std::min(v.height - margin, panelSize.height));

    if (!underIcon) {
        const double x = std::max(v.maxX() - margin - w, v.x);
        const double y = std::max(v.maxY() - margin - h, v.y);
        return Placement{{x, y, w, h}, index, std::nullopt, policy == Policy::belowStatusItem};
    }

    const double lo = v.x + margin;
    const double hi = v.maxX() - margin - w;
    const double x = hi >= lo ? std::min(std::max(anchor->midX() - w / 2, lo), hi) : v.x;
    // An icon in a bar above the usable area counts as lying on its top edge, so that the panel
    // keeps its gap below the bar rather than touching it.
    const double top = std::min(v.maxY(), anchor->y) - gap;
    const double y = std::max(top - h, v.y);
    const double arrowX = std::clamp(anchor->midX() - x, 0.0, w);
    return Placement{{x, y, w, h}, index, arrowX, false};
}

Rect PanelPositioner::roomBelow(const Rect& anchor, const Rect& visibleFrame) {
    const bool iconInside = anchor.y < visibleFrame.maxY() && anchor.y > midY(visibleFrame);
    if (!iconInside) {
        return visibleFrame;
    }
    return {visibleFrame.x, visibleFrame.y, visibleFrame.width, anchor.y - visibleFrame.y};
}

double panelHeight(double fittingHeight, double visibleHeight) {
    return std::min(std::max(fittingHeight, minimumPanelHeight),
                    visibleHeight - screenEdgeAllowance);
}

Rect flipVertically(const Rect& rect, double desktopHeight) {
    return {rect.x, desktopHeight - rect.maxY(), rect.width, rect.height};
}

PanelPositioner::Point flipVertically(PanelPositioner::Point point, double desktopHeight) {
    // The pixel the pointer is on, flipped: y-down row 0 is the topmost row, whose bottom edge
    // lies one below the top in y-up terms.
    return {point.x, desktopHeight - point.y - 1};
}

} // namespace skelvane
