#include "panel/GlyphImage.h"

#include <QApplication>
#include <QImage>
#include <QPalette>
#include <QPixmap>

#include <gtest/gtest.h>
#include <set>

namespace skelvane {
namespace {

// The colours of the fully opaque pixels of the glyph drawn at `side` pixels, and how many.
struct Opaque {
    std::set<QRgb> colours;
    int count = 0;
};

Opaque opaquePixels(const QIcon& icon, int side) {
    const QImage image =
        icon.pixmap(QSize(side, side)).toImage().convertToFormat(QImage::Format_ARGB32);
    Opaque found;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            if (qAlpha(pixel) == 255) {
                found.colours.insert(pixel);
                ++found.count;
            }
        }
    }
    return found;
}

TEST(GlyphImageTest, ColouredGlyphsAtTheSizesAsked) {
    struct Case {
        StatusGlyph glyph;
        QRgb colour;
    };
    const Case cases[] = {
        {StatusGlyph::online, qRgb(0x34, 0xc7, 0x59)},
        {StatusGlyph::degraded, qRgb(0xff, 0x95, 0x00)},
        {StatusGlyph::down, qRgb(0xff, 0x3b, 0x30)},
    };
    for (const Case& c : cases) {
        for (int side : {16, 22, 48}) {
            SCOPED_TRACE(std::string(toText(c.glyph)) + " at " + std::to_string(side));
            const QIcon icon = glyphImage(c.glyph);
            ASSERT_FALSE(icon.isNull()) << "is fonts-material-design-icons-iconfont installed?";
            const Opaque found = opaquePixels(icon, side);
            EXPECT_EQ(icon.pixmap(QSize(side, side)).size(), QSize(side, side));
            EXPECT_GT(found.count, side * side / 10); // a glyph, not a speck
            EXPECT_EQ(found.colours, std::set<QRgb>{c.colour});
        }
    }
}

TEST(GlyphImageTest, GlyphsDifferInShape) {
    std::set<QByteArray> shapes;
    for (StatusGlyph glyph : allCases<StatusGlyph>()) {
        QImage image = glyphImage(glyph).pixmap(QSize(32, 32)).toImage();
        // Compare the shapes only: every drawn pixel black.
        image = image.convertToFormat(QImage::Format_Alpha8);
        shapes.insert(
            QByteArray(reinterpret_cast<const char*>(image.constBits()), image.sizeInBytes()));
    }
    EXPECT_EQ(shapes.size(), allCases<StatusGlyph>().size());
}

TEST(GlyphImageTest, NotMonitoringTakesThePaletteTextColourWhenDrawn) {
    const QPalette saved = QApplication::palette();
    const QIcon icon = glyphImage(StatusGlyph::notMonitoring);
    ASSERT_FALSE(icon.isNull());
    for (QColor text : {QColor(Qt::black), QColor(Qt::white), QColor(0x20, 0x40, 0xa0)}) {
        SCOPED_TRACE(text.name().toStdString());
        QPalette palette = saved;
        palette.setColor(QPalette::WindowText, text);
        QApplication::setPalette(palette);
        const Opaque found = opaquePixels(icon, 22);
        EXPECT_GT(found.count, 10);
        EXPECT_EQ(found.colours, std::set<QRgb>{text.rgb()});
    }
    QApplication::setPalette(saved);
}

} // namespace
} // namespace skelvane
