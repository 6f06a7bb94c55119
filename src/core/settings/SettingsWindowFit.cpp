/*
 * Works out the settings window's next frame from the height of its content, or none when no
 * resize is called for.
 */
#include "settings/SettingsWindowFit.h"

#include <algorithm>
#include <cmath>

namespace skelvane::SettingsWindowFit {

std::optional<Rect> fittedFrame(const Rect& current, double contentHeight, double chromeHeight,
                                std::optional<double> screenVisibleHeight) {
    if (contentHeight <= 0) {
        return std::nullopt;
    }
    double height = contentHeight + chromeHeight;
    if (screenVisibleHeight) {
        height = std::min(height, *screenVisibleHeight - 32);
    }
    // Compared after the cap, so a window already at the cap stays put however much the content
    // grows. With 900 visible points the cap is 868.
    if (std::fabs(height - current.height) <= 0.5) {
        return std::nullopt;
    }
    return Rect{current.x, current.y, current.width, height};
}

} // namespace skelvane::SettingsWindowFit
