#include "theme/Palette.h"
#include "theme/Symbols.h"

#include <QQmlComponent>
#include <QQmlEngine>

#include <gtest/gtest.h>

namespace skelvane {
namespace {

// Views read the palette through QML and follow it when the appearance changes.
TEST(PaletteTest, QmlSeesTheSharedPaletteAndFollowsDark) {
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    QQmlComponent component(&engine);
    component.setData("import QtQuick\nimport Skelvane.Theme\n"
                      "QtObject { property color tone: Colors.down; property bool dark: "
                      "Colors.dark }",
                      QUrl());
    std::unique_ptr<QObject> object(component.create());
    ASSERT_TRUE(object) << component.errorString().toStdString();

    Palette::shared().setDark(false);
    EXPECT_EQ(object->property("tone").value<QColor>(), QColor(0xff, 0x3b, 0x30));
    Palette::shared().setDark(true);
    EXPECT_TRUE(object->property("dark").toBool());
    EXPECT_EQ(object->property("tone").value<QColor>(), QColor(0xff, 0x45, 0x3a));
    Palette::shared().setDark(false);
}

// A symbol name becomes its glyph in the icon font; an unknown one draws nothing.
TEST(SymbolsTest, GlyphsByName) {
    EXPECT_FALSE(Symbols::fontFamily().isEmpty()) << "the icon font is installed";
    EXPECT_EQ(Symbols::glyph(QStringLiteral("wifi")).size(), 1);
    EXPECT_TRUE(Symbols::glyph(QStringLiteral("no.such.symbol")).isEmpty());
}

} // namespace
} // namespace skelvane
