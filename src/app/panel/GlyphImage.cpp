#include "panel/GlyphImage.h"

#include "panel/SymbolImage.h"

namespace skelvane {

namespace {

// The desktop's usual green, orange and red for good, warning and failure.
const QColor systemGreen{0x34, 0xc7, 0x59};
const QColor systemOrange{0xff, 0x95, 0x00};
const QColor systemRed{0xff, 0x3b, 0x30};

} // namespace

QIcon glyphImage(StatusGlyph glyph) {
    switch (glyph) {
    case StatusGlyph::online:
        return SymbolImage::icon("wifi", std::nullopt, systemGreen);
    case StatusGlyph::degraded:
        return SymbolImage::icon("wifi.exclamationmark", std::nullopt, systemOrange);
    case StatusGlyph::down:
        return SymbolImage::icon("wifi.slash", std::nullopt, systemRed);
    case StatusGlyph::notMonitoring:
        break;
    }
    return SymbolImage::icon("wifi", 0.0, std::nullopt); // no bars lit, template
}

} // namespace skelvane
