#include "panel/PanelFrame.h"

#include <algorithm>

namespace skelvane::PanelFrame {

namespace {

constexpr int width = 360;
constexpr int minimumHeight = 120;
// Kept from the edges of the usable area, and between the tray icon and the panel.
constexpr int margin = 8;
constexpr int gap = 6;

const Screen* screenAt(const QList<Screen>& screens, const QPoint& point) {
    for (const Screen& screen : screens) {
        if (screen.frame.contains(point)) {
            return &screen;
        }
    }
    return nullptr;
}

} // namespace

// The core's panel placement takes the place of this function's placing once it is built.
QRect target(const QRect& anchor, int contentHeight, const QList<Screen>& screens,
             const QPoint& pointer) {
    const int wanted = std::max(contentHeight, minimumHeight);
    const Screen* screen = nullptr;
    if (!anchor.isEmpty()) {
        // One pixel below the icon first: a tray icon sits at the screen's edge.
        screen = screenAt(screens, {anchor.x() + anchor.width() / 2, anchor.y() + anchor.height()});
        if (!screen) {
            screen = screenAt(screens, anchor.center());
        }
    }
    const bool underAnchor = screen != nullptr;
    if (!screen) {
        screen = screenAt(screens, pointer);
    }
    if (!screen && !screens.isEmpty()) {
        screen = &screens.front();
    }
    if (!screen) {
        return {0, 0, width, wanted};
    }
    const QRect usable = screen->usable;
    const int height = std::max(0, std::min(wanted, usable.height() - 2 * margin));
    if (!underAnchor) {
        return {std::max(usable.x(), usable.x() + usable.width() - margin - width),
                usable.y() + margin, width, height};
    }
    const int lo = usable.x() + margin;
    const int hi = usable.x() + usable.width() - margin - width;
    const int x =
        hi >= lo ? std::clamp(anchor.x() + anchor.width() / 2 - width / 2, lo, hi) : usable.x();
    // A tray icon above the usable area (in a panel's strut) counts as at its top edge.
    const int top = std::max(usable.y(), anchor.y() + anchor.height() + gap);
    const int y = std::max(usable.y(), std::min(top, usable.y() + usable.height() - height));
    return {x, y, width, height};
}

} // namespace skelvane::PanelFrame
