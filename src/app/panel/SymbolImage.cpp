#include "panel/SymbolImage.h"

#include "panel/SymbolIconEngine.h"
#include "texts/SymbolCodepoint.h"

#include <QFontDatabase>
#include <QRawFont>
#include <QStandardPaths>

namespace skelvane {

namespace {

constexpr auto fontFile = "fonts/truetype/material-design-icons-iconfont/MaterialIcons-Regular.ttf";

QString loadFontFamily() {
    // Loaded from the data directories rather than trusted to fontconfig, which the offscreen
    // and some minimal platforms do not consult.
    const QString path =
        QStandardPaths::locate(QStandardPaths::GenericDataLocation, QString::fromLatin1(fontFile));
    if (path.isEmpty()) {
        return {};
    }
    const int id = QFontDatabase::addApplicationFont(path);
    return id < 0 ? QString() : QFontDatabase::applicationFontFamilies(id).value(0);
}

} // namespace

QString SymbolImage::fontFamily() {
    static const QString family = loadFontFamily();
    return family;
}

QIcon SymbolImage::icon(std::string_view name, std::optional<double> variableValue,
                        std::optional<QColor> colour) {
    const std::optional<char32_t> codepoint = symbolCodepoint(name, variableValue);
    const QString family = fontFamily();
    if (!codepoint || family.isEmpty() ||
        !QRawFont::fromFont(QFont(family)).supportsCharacter(*codepoint)) {
        return {};
    }
    return QIcon(new SymbolIconEngine(family, *codepoint, std::move(colour)));
}

} // namespace skelvane
