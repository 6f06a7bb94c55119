/*
 * Picks the symbol, colour and optional backing plate of the tray icon for a monitoring state and
 * leaves the drawing to SymbolImage. Only the plate and the idle glyph follow the desktop's
 * scheme; the other glyphs keep fixed colours.
 */
#include "panel/GlyphImage.h"

#include "panel/SymbolImage.h"

namespace skelvane {

namespace {

// The desktop's usual green, orange and red for good, warning and failure.
const QColor systemGreen{0x34, 0xc7, 0x59};
const QColor systemOrange{0xff, 0x95, 0x00};
const QColor systemRed{0xff, 0x3b, 0x30};

} // namespace

QColor templateColour(ColorScheme scheme) {
    switch (scheme) {
    case ColorScheme::dark:
        return {0xf2, 0xf2, 0xf2};
    case ColorScheme::light:
        return {0x1c, 0x1c, 0x1e};
    case ColorScheme::noPreference:
        break;
    }
    // Reached without a preference, and also for a value that matches no enumerator.
    return {0x80, 0x80, 0x80};
}

QIcon glyphImage(StatusGlyph glyph, ColorScheme scheme, bool highlighted) {
    std::optional<QColor> plate;
    if (highlighted) {
        plate = templateColour(scheme);
        // Only the plate becomes translucent, at a quarter of full opacity; the idle glyph asks
        // for the template colour again and stays opaque.
        plate->setAlphaF(0.25f);
    }
    switch (glyph) {
    case StatusGlyph::online:
        return SymbolImage::icon("wifi", std::nullopt, systemGreen, plate);
    case StatusGlyph::degraded:
        return SymbolImage::icon("wifi.exclamationmark", std::nullopt, systemOrange, plate);
    case StatusGlyph::down:
        return SymbolImage::icon("wifi.slash", std::nullopt, systemRed, plate);
    case StatusGlyph::notMonitoring:
        break;
    }
    return SymbolImage::icon("wifi", 0.0, templateColour(scheme), plate); // no bars lit
}

} // namespace skelvane
