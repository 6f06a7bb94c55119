#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace skelvane {

// The views' symbols by name ("wifi", "chevron.left"): each is one glyph of the icon font. QML
// reads it as the singleton `Symbols`: a Text with `font.family: Symbols.fontFamily` and
// `text: Symbols.glyph("wifi")` draws the symbol at the Text's pixel size.
class Symbols final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

    Q_PROPERTY(QString fontFamily READ fontFamily CONSTANT)

public:
    // The icon font's family, loaded once; empty when the font is not installed.
    static QString fontFamily();
    // The symbol's glyph; empty for a name the table does not know. `variableValue` is the lit
    // fraction of a variable symbol (negative: none).
    Q_INVOKABLE static QString glyph(const QString& name, double variableValue = -1);
};

} // namespace skelvane
