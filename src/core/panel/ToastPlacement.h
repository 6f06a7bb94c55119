#pragma once

#include "panel/Rect.h"

#include <optional>

namespace skelvane {

// Where the toast window goes, for a window of the given size (its transparent margin included).
// Under the tray icon, centred on it, 8 px below it; when the tray sits at the bottom of the
// screen and the toast would leave the usable area, 8 px above it instead. Without an anchor,
// or with one of no size (the icon has no place yet), 12 px below the top of the usable area,
// centred on it. The window is kept 8 px inside the usable area's left and right edges (a toast
// wider than the area ends 8 px from its right edge).
// `screen` is the usable area of the screen the toast goes on, absent when there is no screen:
// then no clamping is done.
Rect toastFrame(double width, double height, const std::optional<Rect>& anchor,
                const std::optional<Rect>& screen);

} // namespace skelvane
