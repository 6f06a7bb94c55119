#pragma once

#include "panel/Rect.h"

#include <optional>

namespace skelvane {

// How the settings window follows the height of the tab it shows.
namespace SettingsWindowFit {

// The window's new frame for content of `contentHeight` points, or none when it stays as it is.
// The frame's height is the content's plus `chromeHeight` (title bar and tab bar), capped at the
// screen's visible height less 32 points when the screen is known. A frame within half a point
// of the current height stays; a change of width alone never resizes. The new frame keeps the
// current left and top edges (y grows downwards). Content of no height changes nothing.
std::optional<Rect> fittedFrame(const Rect& current, double contentHeight, double chromeHeight,
                                std::optional<double> screenVisibleHeight);

} // namespace SettingsWindowFit

} // namespace skelvane
