#include "PictureChecks.h"
#include "SettingsWindowFixture.h"
#include "VisibleTexts.h"

#include "settings/SettingsTab.h"
#include "settings/SettingsTexts.h"
#include "settingswindow/SettingsValues.h"
#include "settingswindow/SettingsWindowTexts.h"
#include "settingswindow/TargetsField.h"
#include "updater/UpdateController.h"

#include <QDir>
#include <QPainter>
#include <QQuickItemGrabResult>

#include <algorithm>
#include <map>

// Pictures of the four settings tabs and of the welcome window, light and dark, written under the
// build tree (pictures/) for a person to look at; each test also checks what the picture shows.
namespace skelvane {
namespace {

const QColor desk(0x80, 0x88, 0x90);

QString picturePath(const QString& name) {
    QDir().mkpath(QStringLiteral(SKELVANE_PICTURE_DIR));
    return QStringLiteral(SKELVANE_PICTURE_DIR "/") + name + QStringLiteral(".png");
}

// The window as drawn, over a grey desk so that a translucent or rounded edge shows: its clear
// colour, then its items. The window's own grab would drop the alpha channel, and a clear corner
// would come out opaque.
QImage drawn(QQuickWindow* window) {
    EXPECT_TRUE(QTest::qWaitForWindowExposed(window));
    const QSharedPointer<QQuickItemGrabResult> grab = window->contentItem()->grabToImage();
    bool ready = false;
    QObject::connect(grab.data(), &QQuickItemGrabResult::ready, [&] { ready = true; });
    EXPECT_TRUE(QTest::qWaitFor([&] { return ready; }, 5000)) << "the window was never grabbed";
    const QImage items = grab->image();
    QImage picture(items.size() + QSize(40, 40), QImage::Format_ARGB32);
    picture.fill(desk);
    QPainter painter(&picture);
    painter.fillRect(QRect(QPoint(20, 20), items.size()), window->color());
    painter.drawImage(20, 20, items);
    return picture;
}

// Whether every one of `wanted` is among the texts shown in the window.
testing::AssertionResult showsTexts(QQuickWindow* window, const QStringList& wanted) {
    const QStringList shown = test::visibleTexts(window->contentItem());
    for (const QString& text : wanted) {
        if (!shown.contains(text)) {
            return testing::AssertionFailure()
                   << "no \"" << text.toStdString()
                   << "\" among: " << shown.join(QStringLiteral(" | ")).toStdString();
        }
    }
    return testing::AssertionSuccess();
}

using PicturesTest = test::SettingsWindowFixture;

TEST_F(PicturesTest, SettingsTabs) {
    // The General tab as a build with an update feed shows it: automatic checks on by default.
    UpdateController updates(settings, "https://updates.example/feed.json", "0.1.0");
    general.setChecksForUpdates(!updates.feedURL().empty());
    // Rows that only show in some states: a message under the addresses, the quiet hours.
    settings.defaults().set("quietHoursEnabled", true);
    settings.defaults().set("minimumDownloadMbps", 36.5);
    // What each tab shows of the states set above.
    const std::map<SettingsTab, QStringList> shownTexts = {
        {SettingsTab::general, {"Check for Updates…", "Check for updates automatically"}},
        {SettingsTab::monitoring,
         {QString::fromStdString(SettingsTexts::targetsUsedLeavingOut(1))}},
        {SettingsTab::speedTest, {"No test yet", "Minimum guaranteed download"}},
        {SettingsTab::notifications, {"From", "Until", SettingsWindowTexts::noNotificationService}},
    };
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
            const QImage picture = drawn(window().window());
            EXPECT_TRUE(picture.save(picturePath(name)));
            SCOPED_TRACE(name.toStdString());
            EXPECT_EQ(window().window()->title().toStdString(), SettingsTabs::title(tab));
            EXPECT_TRUE(showsTexts(window().window(), shownTexts.at(tab)));
            // The window's background, in the margin left of its sections, is the palette's.
            const QRect margin(22, picture.height() / 2, 14, 20);
            EXPECT_LE(test::colourDistance(test::mostCommonColour(picture, margin),
                                           Palette::shared().windowBackground()),
                      2);
        }
    }
}

// A build without an update feed: no update controls, and the row says why.
TEST_F(PicturesTest, GeneralTabWithoutAFeed) {
    window().show(SettingsTab::general);
    QCoreApplication::processEvents();
    EXPECT_TRUE(drawn(window().window())
                    .save(picturePath(QStringLiteral("settings-general-no-feed-light"))));
    EXPECT_TRUE(showsTexts(window().window(), {GeneralActions::noUpdatesText()}));
    const QStringList shown = test::visibleTexts(window().window()->contentItem());
    EXPECT_FALSE(shown.contains("Check for Updates…"));
    EXPECT_FALSE(shown.contains("Check for updates automatically"));
}

// A build that names no lookup service: the Monitoring tab says so in place of the switch.
TEST_F(PicturesTest, MonitoringTabWithoutALookupService) {
    offersNetworkLookup = false;
    for (const bool dark : {false, true}) {
        Palette::shared().setDark(dark);
        window().show(SettingsTab::monitoring);
        QCoreApplication::processEvents();
        const QString name = QStringLiteral("settings-monitoring-no-lookup-") +
                             (dark ? QStringLiteral("dark") : QStringLiteral("light"));
        EXPECT_TRUE(drawn(window().window()).save(picturePath(name)));
        SCOPED_TRACE(name.toStdString());
        EXPECT_TRUE(showsTexts(window().window(), {SettingsWindowTexts::noNetworkLookup}));
        EXPECT_FALSE(test::visibleTexts(window().window()->contentItem())
                         .contains(SettingsWindowTexts::lookUpNetwork));
    }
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
        bool below;
    } shots[] = {{infos.front(), "settings-general-info-light", true},
                 {infos.back(), "settings-general-info-bottom-light", false}};
    for (const auto& shot : shots) {
        SCOPED_TRACE(shot.name);
        click(shown, shot.button);
        auto* popover = shot.button->property("explanation").value<QObject*>();
        ASSERT_TRUE(popover);
        // Fully open: its opening transition has run.
        ASSERT_TRUE(
            QTest::qWaitFor([popover] { return popover->property("opened").toBool(); }, 2000));
        EXPECT_TRUE(drawn(shown).save(picturePath(QString::fromLatin1(shot.name))));
        // The whole explanation, inside the window, on the side of its button that has room.
        auto* text = popover->property("contentItem").value<QQuickItem*>();
        ASSERT_TRUE(text);
        EXPECT_EQ(text->property("text").toString(), shot.button->property("text").toString());
        EXPECT_FALSE(text->property("truncated").toBool());
        const QRectF box = text->mapRectToScene(QRectF(QPointF(), text->size()));
        const QRectF buttonBox =
            shot.button->mapRectToScene(QRectF(QPointF(), shot.button->size()));
        EXPECT_TRUE(QRectF(QPointF(), shown->size()).contains(box));
        if (shot.below) {
            EXPECT_GT(box.top(), buttonBox.bottom());
        } else {
            EXPECT_LT(box.bottom(), buttonBox.top());
        }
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
        const QImage picture = drawn(welcome().window());
        EXPECT_TRUE(picture.save(picturePath(name)));
        SCOPED_TRACE(name.toStdString());
        EXPECT_TRUE(showsTexts(welcome().window(), {"Welcome to Skelvane", "Continue"}));
        // The desk shows through the round corners, right up to the window's edges.
        const QRect window = picture.rect().adjusted(20, 20, -20, -20);
        for (const QPoint corner :
             {window.topLeft(), window.topRight(), window.bottomLeft(), window.bottomRight()}) {
            EXPECT_EQ(picture.pixelColor(corner), desk) << corner.x() << ", " << corner.y();
        }
        // The window's own background (inside the grey desk around it) in the scheme's lightness.
        const QColor background =
            test::mostCommonColour(picture, picture.rect().adjusted(20, 20, -20, -20));
        if (dark) {
            EXPECT_LT(background.lightness(), 100) << background.name().toStdString();
        } else {
            EXPECT_GT(background.lightness(), 180) << background.name().toStdString();
        }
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
