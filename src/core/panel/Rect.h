#pragma once

namespace skelvane {

// A rectangle in screen coordinates (pixels, y growing downwards, as the desktop reports them).
struct Rect {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;

    double maxX() const { return x + width; }
    double maxY() const { return y + height; }
    double midX() const { return x + width / 2; }

    bool operator==(const Rect&) const = default;
};

} // namespace skelvane
