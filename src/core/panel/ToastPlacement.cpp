/*
 * Places the toast in two steps: a position from the anchor or the screen, then a sideways clamp.
 * With neither given it stays at 0, 0.
 */
#include "panel/ToastPlacement.h"

namespace skelvane {

namespace {

constexpr double anchorGap = 8;
constexpr double screenGap = 12;
constexpr double sideMargin = 8;

} // namespace

Rect toastFrame(double width, double height, const std::optional<Rect>& anchor,
                const std::optional<Rect>& screen) {
    double x = 0;
    double y = 0;
    // A tray that does not know the icon's place reports a rectangle without size.
    if (anchor && anchor->width > 0 && anchor->height > 0) {
        x = anchor->midX() - width / 2;
        y = anchor->maxY() + anchorGap;
        // Example: an icon from 1040 to 1060 puts a toast 100 high at 1068; if the area ends at
        // 1040, it moves up to 932.
        if (screen && y + height > screen->maxY()) {
            y = anchor->y - anchorGap - height;
        }
    } else if (screen) {
        x = screen->midX() - width / 2;
        y = screen->y + screenGap;
    }
    if (screen) {
        if (x < screen->x + sideMargin) {
            x = screen->x + sideMargin;
        }
        if (x > screen->maxX() - width - sideMargin) {
            x = screen->maxX() - width - sideMargin;
        }
    }
    return {x, y, width, height};
}

} // namespace skelvane
