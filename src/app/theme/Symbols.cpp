#include "theme/Symbols.h"

#include "texts/SymbolCodepoint.h"

#include <QFontDatabase>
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

QString Symbols::fontFamily() {
    static const QString family = loadFontFamily();
    return family;
}

QString Symbols::glyph(const QString& name, double variableValue) {
    const std::optional<char32_t> codepoint =
        symbolCodepoint(name.toStdString(),
                        variableValue < 0 ? std::nullopt : std::optional<double>(variableValue));
    if (!codepoint) {
        return {};
    }
    const char32_t unit = *codepoint;
    return QString::fromUcs4(&unit, 1);
}

} // namespace skelvane
