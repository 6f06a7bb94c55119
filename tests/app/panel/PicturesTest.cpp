#include "panel/GlyphImage.h"
#include "panel/StatusItemController.h"
#include "panel/ToastController.h"
#include "panel/ToastView.h"

#include <QApplication>
#include <QDir>
#include <QMenu>
#include <QPainter>

#include <gtest/gtest.h>

// Pictures of the tray icon in each glyph, of the menu and of the toasts, written under the build
// tree (pictures/) for a person to look at; the test checks only that they were written.
namespace skelvane {
namespace {

QString picturePath(const char* name) {
    QDir().mkpath(QStringLiteral(SKELVANE_PICTURE_DIR));
    return QStringLiteral(SKELVANE_PICTURE_DIR "/") + QString::fromLatin1(name);
}

// One strip per tray and scheme: the four glyphs at the tray's usual 22 px and at 44 px, on a
// dark and a light tray in their own schemes, and on both without a stated preference.
TEST(PicturesTest, TrayGlyphs) {
    const int cell = 56;
    const QColor darkTray(0x2b, 0x2b, 0x2b), lightTray(0xee, 0xee, 0xee);
    const std::pair<QColor, ColorScheme> rows[] = {{darkTray, ColorScheme::dark},
                                                   {lightTray, ColorScheme::light},
                                                   {darkTray, ColorScheme::noPreference},
                                                   {lightTray, ColorScheme::noPreference}};
    QImage picture(cell * 8, cell * 4, QImage::Format_ARGB32);
    QPainter painter(&picture);
    for (int row = 0; row < 4; ++row) {
        const auto& [background, scheme] = rows[row];
        painter.fillRect(0, row * cell, picture.width(), cell, background);
        int column = 0;
        for (int side : {22, 44}) {
            for (StatusGlyph glyph : allCases<StatusGlyph>()) {
                const QRect box(column * cell + (cell - side) / 2, row * cell + (cell - side) / 2,
                                side, side);
                painter.drawPixmap(box, glyphImage(glyph, scheme).pixmap(QSize(side, side)));
                ++column;
            }
        }
    }
    painter.end();
    EXPECT_TRUE(picture.save(picturePath("tray-glyphs.png")));
}

TEST(PicturesTest, Menus) {
    StatusItemController controller(QDBusConnection(QStringLiteral("no bus")));
    auto running = controller.makeMenu();
    EXPECT_TRUE(running->grab().save(picturePath("menu-running.png")));
    controller.setPaused(true);
    controller.setUpdateVersion("2.1");
    auto paused = controller.makeMenu();
    EXPECT_TRUE(paused->grab().save(picturePath("menu-paused-update.png")));
}

TEST(PicturesTest, Toasts) {
    ToastController toasts([] { return true; });
    const std::pair<const char*, const char*> shown[] = {
        {"Skelvane could not open its log", "exclamationmark.triangle.fill"},
        {"Skelvane 2.1 is available", "arrow.down.circle.fill"},
        {"Report saved", "doc.richtext"},
    };
    QImage picture(360, 48 * 3, QImage::Format_ARGB32);
    picture.fill(QColor(0x80, 0x90, 0xa0));
    QPainter painter(&picture);
    int y = 0;
    for (const auto& [text, symbol] : shown) {
        toasts.show(QString::fromUtf8(text), symbol, {});
        painter.drawPixmap(4, y, toasts.view()->grab());
        y += 48;
    }
    painter.end();
    EXPECT_TRUE(picture.save(picturePath("toasts.png")));
}

} // namespace
} // namespace skelvane
