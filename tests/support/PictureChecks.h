#pragma once

#include <QColor>
#include <QHash>
#include <QImage>
#include <QRect>

#include <algorithm>
#include <cstdlib>

namespace skelvane::test {

// The colour that covers most of `area` of the picture: the background of what is drawn there.
inline QColor mostCommonColour(const QImage& picture, const QRect& area) {
    QHash<QRgb, int> counts;
    const QRect inside = area.intersected(picture.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            ++counts[picture.pixel(x, y)];
        }
    }
    QRgb common = 0;
    int most = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > most) {
            common = it.key();
            most = it.value();
        }
    }
    return QColor::fromRgba(common);
}

// The largest difference of one channel between the colours.
inline int colourDistance(const QColor& a, const QColor& b) {
    return std::max({std::abs(a.red() - b.red()), std::abs(a.green() - b.green()),
                     std::abs(a.blue() - b.blue())});
}

// The pixel of `area` that differs most from `background`: the ink of a glyph or a text.
inline QColor inkColour(const QImage& picture, const QRect& area, const QColor& background) {
    QColor ink = background;
    const QRect inside = area.intersected(picture.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            const QColor pixel = picture.pixelColor(x, y);
            if (colourDistance(pixel, background) > colourDistance(ink, background)) {
                ink = pixel;
            }
        }
    }
    return ink;
}

} // namespace skelvane::test
