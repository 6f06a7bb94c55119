#include "PictureChecks.h"
#include "panel/GlyphImage.h"
#include "panel/PanelTexts.h"
#include "panel/StatusItemController.h"
#include "panel/ToastController.h"
#include "panel/ToastView.h"

#include <QApplication>
#include <QDir>
#include <QGuiApplication>
#include <QMenu>
#include <QPainter>
#include <QPalette>

#include <gtest/gtest.h>

// Pictures of the tray icon in each glyph, of the menu and of the toasts, written under the build
// tree (pictures/) for a person to look at; each test also checks what the picture shows.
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

    // Each glyph is drawn in its colour: the status colours whatever the scheme, the uncoloured
    // one light on a dark desktop, dark on a light one and grey without a preference.
    const QColor statusColours[] = {{0x34, 0xc7, 0x59}, {0xff, 0x95, 0x00}, {0xff, 0x3b, 0x30}};
    for (int row = 0; row < 4; ++row) {
        const auto& [background, scheme] = rows[row];
        for (int column = 0; column < 8; ++column) {
            SCOPED_TRACE(testing::Message() << "row " << row << ", column " << column);
            const std::size_t glyph = std::size_t(column % 4);
            const QColor ink =
                test::inkColour(picture, QRect(column * cell, row * cell, cell, cell), background);
            const QColor expected = glyph < 3 ? statusColours[glyph] : templateColour(scheme);
            EXPECT_LE(test::colourDistance(ink, expected), 24) << ink.name().toStdString();
        }
    }
}

// The texts of the menu's items, top to bottom, each checked to be drawn whole in its row.
QStringList shownItems(QMenu& menu, const QPixmap& grabbed) {
    const QImage picture = grabbed.toImage();
    const QColor background = test::mostCommonColour(picture, picture.rect());
    QStringList texts;
    for (QAction* action : menu.actions()) {
        if (action->isSeparator()) {
            continue;
        }
        const QRect row = menu.actionGeometry(action);
        EXPECT_TRUE(picture.rect().contains(row)) << action->text().toStdString();
        EXPECT_GE(row.width(), menu.fontMetrics().horizontalAdvance(action->text()))
            << action->text().toStdString();
        EXPECT_GT(test::colourDistance(test::inkColour(picture, row, background), background), 64)
            << "nothing drawn for " << action->text().toStdString();
        texts.append(action->text());
    }
    return texts;
}

TEST(PicturesTest, Menus) {
    StatusItemController controller(QDBusConnection(QStringLiteral("no bus")));
    auto running = controller.makeMenu();
    const QPixmap runningPicture = running->grab();
    EXPECT_TRUE(runningPicture.save(picturePath("menu-running.png")));
    EXPECT_EQ(shownItems(*running, runningPicture),
              (QStringList{PanelTexts::exportReport, PanelTexts::pauseMonitoring,
                           PanelTexts::settings, PanelTexts::checkForUpdates, PanelTexts::quit}));
    controller.setPaused(true);
    controller.setUpdateVersion("2.1");
    auto paused = controller.makeMenu();
    const QPixmap pausedPicture = paused->grab();
    EXPECT_TRUE(pausedPicture.save(picturePath("menu-paused-update.png")));
    EXPECT_EQ(shownItems(*paused, pausedPicture),
              (QStringList{PanelTexts::updateTo + "2.1" + QChar(0x2026), PanelTexts::exportReport,
                           PanelTexts::resumeMonitoring, PanelTexts::settings, PanelTexts::quit}));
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
        SCOPED_TRACE(text);
        toasts.show(QString::fromUtf8(text), symbol, {});
        ToastView& view = *toasts.view();
        EXPECT_EQ(view.text(), QString::fromUtf8(text));
        const QImage toast = view.grab().toImage();
        painter.drawImage(4, y, toast);
        y += 48;
        // The whole text fits, and the symbol at the left is drawn in the accent colour.
        EXPECT_GE(toast.width(),
                  view.fontMetrics().horizontalAdvance(QString::fromUtf8(text)) + toast.height());
        const QColor background = test::mostCommonColour(toast, toast.rect());
        const QColor accent = QGuiApplication::palette().color(QPalette::Highlight);
        // Inside the rounded end, where the symbol sits.
        const int side = toast.height() / 2;
        const QRect symbolArea(side * 7 / 10, side / 2, side, side);
        EXPECT_LE(test::colourDistance(test::inkColour(toast, symbolArea, background), accent), 24);
    }
    painter.end();
    EXPECT_TRUE(picture.save(picturePath("toasts.png")));
}

} // namespace
} // namespace skelvane
