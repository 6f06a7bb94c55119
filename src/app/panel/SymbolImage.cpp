/*
 * Turns a symbol's name into a code point, and into an icon only when the installed font has a
 * glyph for it.
 */
#include "panel/SymbolImage.h"

#include "panel/SymbolIconEngine.h"
#include "texts/SymbolCodepoint.h"
#include "theme/Symbols.h"

#include <QRawFont>

namespace skelvane {

QString SymbolImage::fontFamily() {
    return Symbols::fontFamily();
}

QIcon SymbolImage::icon(std::string_view name, std::optional<double> variableValue,
                        std::optional<QColor> colour, std::optional<QColor> plate) {
    const std::optional<char32_t> codepoint = symbolCodepoint(name, variableValue);
    const QString family = fontFamily();
    // The order matters: the code point is read only once it is known to be there.
    if (!codepoint || family.isEmpty() ||
        !QRawFont::fromFont(QFont(family)).supportsCharacter(*codepoint)) {
        return {};
    }
    // The icon takes ownership of the engine.
    return QIcon(new SymbolIconEngine(family, *codepoint, std::move(colour), std::move(plate)));
}

} // namespace skelvane
