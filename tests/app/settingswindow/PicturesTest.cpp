#include "SettingsWindowFixture.h"

#include "settings/SettingsTab.h"
#include "settingswindow/SettingsValues.h"
#include "settingswindow/TargetsField.h"
#include "updater/UpdateController.h"

#include <QDir>
#include <QPainter>

#include <algorithm>

// Pictures of the four settings tabs and of the welcome window, light and dark, written under the
// build tree (pictures/) for a person to look at; the test checks only that they were written.
namespace skelvane {
namespace {

QString picturePath(const QString& name) {
    QDir().mkpath(QStringLiteral(SKELVANE_PICTURE_DIR));
    return QStringLiteral(SKELVANE_PICTURE_DIR "/") + name + QStringLiteral(".png");
}

// The window as drawn, over a grey desk so that a translucent or rounded edge shows.
QImage drawn(QQuickWindow* window) {
    EXPECT_TRUE(QTest::qWaitForWindowExposed(window));
    const QImage grabbed = window->grabWindow();
    QImage picture(grabbed.size() + QSize(40, 40), QImage::Format_ARGB32);
    picture.fill(QColor(0x80, 0x88, 0x90));
    QPainter painter(&picture);
    painter.drawImage(20, 20, grabbed);
    return picture;
}

using PicturesTest = test::SettingsWindowFixture;

TEST_F(PicturesTest, SettingsTabs) {
    // The General tab as a build with an update feed shows it: automatic checks on by default.
    UpdateController updates(store, "https://updates.example/feed.json", "0.1.0");
    general.setChecksForUpdates(!updates.feedURL().empty());
    automaticChecks = updates.automaticChecks();
    // Rows that only show in some states: a message under the addresses, the quiet hours.
    settings.defaults().set("quietHoursEnabled", true);
    settings.defaults().set("minimumDownloadMbps", 36.5);
    for (const bool dark : {false, true}) {
        Palette::shared().setDark(dark);
        for (const SettingsTab tab : allCases<SettingsTab>()) {
            window().show(tab);
            if (tab == SettingsTab::monitoring) {
                window().targets().setText("1.1.1.1, 300.1.1.1 8.8.8.8");
                window().targets().commit();
            }
            QCoreApplication::processEvents();
            const QString name = QStringLiteral("settings-%1-%2")
                                     .arg(QString::fromLatin1(toText(tab).data()),
                                          dark ? QStringLiteral("dark") : QStringLiteral("light"));
            EXPECT_TRUE(drawn(window().window()).save(picturePath(name)));
        }
    }
}

// A build without an update feed: no update controls, and the row says why.
TEST_F(PicturesTest, GeneralTabWithoutAFeed) {
    window().show(SettingsTab::general);
    QCoreApplication::processEvents();
    EXPECT_TRUE(drawn(window().window())
                    .save(picturePath(QStringLiteral("settings-general-no-feed-light"))));
}

// An explanation opened below its info button, and the last one, above its button.
TEST_F(PicturesTest, InfoPopover) {
    general.setChecksForUpdates(true);
    window().show(SettingsTab::general);
    QQuickWindow* shown = window().window();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(shown));
    // The buttons shown, top to bottom (rows without a title hold hidden ones).
    QList<QQuickItem*> infos;
    for (QQuickItem* info : shown->findChildren<QQuickItem*>(QStringLiteral("infoButton"))) {
        if (info->isVisible()) {
            infos.append(info);
        }
    }
    std::sort(infos.begin(), infos.end(), [](const QQuickItem* a, const QQuickItem* b) {
        return a->mapToScene(QPointF()).y() < b->mapToScene(QPointF()).y();
    });
    ASSERT_FALSE(infos.isEmpty());
    const struct {
        QQuickItem* button;
        const char* name;
    } shots[] = {{infos.front(), "settings-general-info-light"},
                 {infos.back(), "settings-general-info-bottom-light"}};
    for (const auto& shot : shots) {
        click(shown, shot.button);
        QTest::qWait(300); // the popover's opening transition
        EXPECT_TRUE(drawn(shown).save(picturePath(QString::fromLatin1(shot.name))));
        click(shown, shot.button);
        EXPECT_TRUE(QTest::qWaitFor(
            [&shot] { return !shot.button->property("popoverShown").toBool(); }, 2000));
    }
}

TEST_F(PicturesTest, WelcomeWindow) {
    for (const bool dark : {false, true}) {
        Palette::shared().setDark(dark);
        welcome().show();
        QCoreApplication::processEvents();
        const QString name =
            dark ? QStringLiteral("welcome-dark") : QStringLiteral("welcome-light");
        EXPECT_TRUE(drawn(welcome().window()).save(picturePath(name)));
    }
}

// A change that could not be saved, under the General tab and in the welcome window.
TEST_F(PicturesTest, ChangeNotSaved) {
    blockSettingsFolder();
    for (const bool dark : {false, true}) {
        Palette::shared().setDark(dark);
        const QString shade = dark ? QStringLiteral("dark") : QStringLiteral("light");
        window().show(SettingsTab::general);
        window().values().setKeepAwakeOnPower(true);
        QCoreApplication::processEvents();
        EXPECT_TRUE(drawn(window().window()).save(picturePath("settings-not-saved-" + shade)));
        welcome().show();
        QCoreApplication::processEvents();
        EXPECT_TRUE(drawn(welcome().window()).save(picturePath("welcome-not-saved-" + shade)));
    }
}

// The keyboard's focus on a tab-bar button, on an info button, on a switch that is on and on
// "Continue": each shows its ring.
TEST_F(PicturesTest, FocusMarks) {
    general.setChecksForUpdates(true);
    for (const bool dark : {false, true}) {
        Palette::shared().setDark(dark);
        const QString look = dark ? QStringLiteral("dark") : QStringLiteral("light");
        window().show(SettingsTab::general);
        QQuickWindow* shown = window().window();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(shown));
        for (const char* name : {"tabButton1", "infoButton", "automaticChecksSwitch"}) {
            QQuickItem* focused = item(shown, name);
            for (int i = 0; i < 30 && !focused->hasActiveFocus(); ++i) {
                QTest::keyClick(shown, Qt::Key_Tab);
            }
            ASSERT_TRUE(focused->property("visualFocus").toBool()) << name;
            EXPECT_TRUE(drawn(shown).save(
                picturePath(QStringLiteral("settings-focus-%1-%2").arg(name, look))));
        }
        welcome().show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(welcome().window()));
        QQuickItem* continueButton = item(welcome().window(), "continueButton");
        for (int i = 0; i < 10 && !continueButton->hasActiveFocus(); ++i) {
            QTest::keyClick(welcome().window(), Qt::Key_Tab);
        }
        ASSERT_TRUE(continueButton->property("visualFocus").toBool());
        EXPECT_TRUE(drawn(welcome().window())
                        .save(picturePath(QStringLiteral("welcome-focus-continue-") + look)));
    }
}

} // namespace
} // namespace skelvane
