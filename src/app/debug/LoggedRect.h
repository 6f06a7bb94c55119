#pragma once

#include <QRect>

#include <string>

namespace skelvane {

// A window's or the tray icon's place as the debug log writes it, "(x, y, width, height)":
// scripts read the lines.
inline std::string loggedRect(const QRect& rect) {
    return "(" + std::to_string(rect.x()) + ", " + std::to_string(rect.y()) + ", " +
           std::to_string(rect.width()) + ", " + std::to_string(rect.height()) + ")";
}

} // namespace skelvane
