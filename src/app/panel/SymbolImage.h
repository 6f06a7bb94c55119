#pragma once

#include <QColor>
#include <QIcon>
#include <QString>

#include <optional>
#include <string_view>

namespace skelvane {

// The views' named symbols ("wifi", "exclamationmark.triangle.fill"), drawn from the Material
// Icons font of the fonts-material-design-icons-iconfont package.
class SymbolImage {
public:
    // The symbol in `colour`, or as a template in the palette's window text colour when the
    // colour is absent; on a rounded square of `plate` when given. A null icon when the symbol
    // has no glyph or the font is not installed.
    static QIcon icon(std::string_view name, std::optional<double> variableValue,
                      std::optional<QColor> colour, std::optional<QColor> plate = std::nullopt);

    // The font's family once loaded; empty when it cannot be found.
    static QString fontFamily();
};

} // namespace skelvane
