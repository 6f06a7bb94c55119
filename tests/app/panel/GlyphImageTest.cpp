/*
 * Draws the status glyphs into images and judges them by their pixels. opaquePixels() collects the
 * colours of the solid pixels, from which the tests check each glyph's colour, its coverage and
 * its independence from the application palette. Shapes are compared through the alpha channel
 * alone. The last test computes contrast ratios for the template colours against typical trays.
 */
#include "panel/GlyphImage.h"

#include <QApplication>
#include <QImage>
#include <QPalette>
#include <QPixmap>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

namespace skelvane {
namespace {

// The colours of the fully opaque pixels of the glyph drawn at `side` pixels, and how many.
struct Opaque {
    std::set<QRgb> colours;
    int count = 0;
};

Opaque opaquePixels(const QIcon& icon, int side) {
    // This format stores colours not premultiplied by alpha, so a solid pixel compares equal to a
    // qRgb() value, whose alpha is 255.
    const QImage image =
        icon.pixmap(QSize(side, side)).toImage().convertToFormat(QImage::Format_ARGB32);
    Opaque found;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            // Smoothed edge pixels are partly transparent and are left out, so a glyph of one
            // colour yields a set of one.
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
            const QIcon icon = glyphImage(c.glyph, ColorScheme::dark);
            ASSERT_FALSE(icon.isNull()) << "is fonts-material-design-icons-iconfont installed?";
            const Opaque found = opaquePixels(icon, side);
            EXPECT_EQ(icon.pixmap(QSize(side, side)).size(), QSize(side, side));
            // The threshold grows with the area: more than 25 solid pixels at 16, 48 at 22 and 230
            // at 48.
            EXPECT_GT(found.count, side * side / 10); // a glyph, not a speck
            EXPECT_EQ(found.colours, std::set<QRgb>{c.colour});
        }
    }
}

TEST(GlyphImageTest, GlyphsDifferInShape) {
    std::set<QByteArray> shapes;
    for (StatusGlyph glyph : allCases<StatusGlyph>()) {
        QImage image = glyphImage(glyph, ColorScheme::light).pixmap(QSize(32, 32)).toImage();
        // Compare the shapes only: every drawn pixel black.
        image = image.convertToFormat(QImage::Format_Alpha8);
        // A row of 32 one-byte pixels needs no padding, so the bytes hold nothing but the shape.
        // The array copies them, as the image is gone after this pass.
        shapes.insert(
            QByteArray(reinterpret_cast<const char*>(image.constBits()), image.sizeInBytes()));
    }
    // The set drops duplicates, so two glyphs of the same shape would make it smaller than the
    // number of cases.
    EXPECT_EQ(shapes.size(), allCases<StatusGlyph>().size());
}

TEST(GlyphImageTest, NotMonitoringTakesTheSchemesTemplateColour) {
    struct Case {
        ColorScheme scheme;
        QRgb colour;
    };
    const Case cases[] = {
        {ColorScheme::dark, qRgb(0xf2, 0xf2, 0xf2)},
        {ColorScheme::light, qRgb(0x1c, 0x1c, 0x1e)},
        {ColorScheme::noPreference, qRgb(0x80, 0x80, 0x80)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.scheme));
        const QIcon icon = glyphImage(StatusGlyph::notMonitoring, c.scheme);
        ASSERT_FALSE(icon.isNull());
        const Opaque found = opaquePixels(icon, 22);
        EXPECT_GT(found.count, 10);
        EXPECT_EQ(found.colours, std::set<QRgb>{c.colour});
    }
    // The application's own palette says nothing about the tray's colour.
    const QPalette saved = QApplication::palette();
    QPalette changed = saved;
    changed.setColor(QPalette::WindowText, Qt::red);
    // The icon is both made and drawn before the palette is restored, so a colour looked up late,
    // at drawing time, would turn red as well.
    QApplication::setPalette(changed);
    const Opaque found =
        opaquePixels(glyphImage(StatusGlyph::notMonitoring, ColorScheme::dark), 22);
    QApplication::setPalette(saved);
    EXPECT_EQ(found.colours, std::set<QRgb>{qRgb(0xf2, 0xf2, 0xf2)});
}

// Without a stated preference the glyph must show on light and dark trays alike.
TEST(GlyphImageTest, TemplateColourStandsOutFromItsTrays) {
    // Relative luminance as WCAG defines it: each channel is made linear, then weighted by how
    // bright it looks.
    const auto luminance = [](QColor c) {
        const auto channel = [](double v) {
            return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) +
               0.0722 * channel(c.blueF());
    };
    const auto contrast = [&](QColor a, QColor b) {
        // The lighter colour goes on top, so the order of arguments does not matter. The grey 0x80
        // has a luminance of about 0.216, which gives 0.266 / 0.05, about 5.3, on black and 1.05 /
        // 0.266, about 3.9, on white.
        const double x = luminance(a), y = luminance(b);
        return (std::max(x, y) + 0.05) / (std::min(x, y) + 0.05);
    };
    // Graphics need a contrast of 3:1 against what is around them.
    const QColor darkTray(0x2b, 0x2b, 0x2b), lightTray(0xee, 0xee, 0xee);
    EXPECT_GE(contrast(templateColour(ColorScheme::dark), darkTray), 3.0);
    EXPECT_GE(contrast(templateColour(ColorScheme::light), lightTray), 3.0);
    for (QColor tray : {darkTray, lightTray, QColor(Qt::black), QColor(Qt::white)}) {
        SCOPED_TRACE(tray.name().toStdString());
        EXPECT_GE(contrast(templateColour(ColorScheme::noPreference), tray), 3.0);
    }
}

} // namespace
} // namespace skelvane
