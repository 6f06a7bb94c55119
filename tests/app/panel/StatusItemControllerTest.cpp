/*
 * Checks the controller of the tray icon: the entries of its menu, the signals they send, what
 * clicks do, and how the icon and tooltip follow the state it is given. The tests set the state
 * first and then ask for a menu, making a new one after a change. All but the last run without a
 * bus, so the colour scheme stays out of play; the last starts a private bus with a mock settings
 * portal and switches the scheme there.
 */
#include "panel/StatusItemController.h"

#include "PrivateBus.h"
#include "panel/GlyphImage.h"

#include <QAction>
#include <QApplication>
#include <QDBusMessage>
#include <QMenu>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace skelvane {
namespace {

// A connection to no bus: the desktop's scheme stays unknown.
QDBusConnection noBus() {
    // No connection was opened under this name, so Qt gives a disconnected one, and the scheme of
    // the desktop running the tests cannot change the icons.
    return QDBusConnection(QStringLiteral("no bus"));
}

// Finds the tray icon through the object tree. The result is dereferenced unchecked, so the
// controller must have the icon among its children.
QSystemTrayIcon& trayOf(StatusItemController& controller) {
    return *controller.findChild<QSystemTrayIcon*>();
}

// The menu as lines: titles, "-" for a separator, a shortcut after a tab.
std::vector<std::string> lines(QMenu& menu) {
    std::vector<std::string> result;
    for (QAction* action : menu.actions()) {
        // These checks stand before the separator test, so they hold for separators too.
        EXPECT_FALSE(action->isCheckable());
        EXPECT_TRUE(action->icon().isNull());
        EXPECT_TRUE(action->isEnabled());
        if (action->isSeparator()) {
            result.push_back("-");
            continue;
        }
        std::string line = action->text().toStdString();
        if (!action->shortcut().isEmpty()) {
            // toString() gives the portable form by default, so "Ctrl+," reads the same in any
            // language.
            line += "\t" + action->shortcut().toString().toStdString();
        }
        result.push_back(line);
    }
    return result;
}

// The title must match exactly, with "…" as one character. Null when no entry has it, which is why
// the callers that trigger directly need the right state set first.
QAction* actionTitled(QMenu& menu, const QString& title) {
    for (QAction* action : menu.actions()) {
        if (action->text() == title) {
            return action;
        }
    }
    return nullptr;
}

TEST(StatusItemControllerTest, MenuFollowsPauseAndUpdate) {
    struct Case {
        const char* name;
        bool paused;
        std::optional<QString> update;
        std::vector<std::string> lines;
        bool checks = true; // the program can check for updates
    };
    // An available version adds its own entry and a separator at the top and takes the place of
    // "Check for Updates…". Pausing changes only the wording of one entry, so the two combine
    // freely, as the last case shows.
    const Case cases[] = {
        {"no update check in this build",
         false,
         std::nullopt,
         {"Export Report…", "Pause Monitoring", "Settings…\tCtrl+,", "-", "Quit Skelvane\tCtrl+Q"},
         false},
        {"running, no update",
         false,
         std::nullopt,
         {"Export Report…", "Pause Monitoring", "Settings…\tCtrl+,", "Check for Updates…", "-",
          "Quit Skelvane\tCtrl+Q"}},
        {"paused",
         true,
         std::nullopt,
         {"Export Report…", "Resume Monitoring", "Settings…\tCtrl+,", "Check for Updates…", "-",
          "Quit Skelvane\tCtrl+Q"}},
        {"update 2.1",
         false,
         QStringLiteral("2.1"),
         {"Update to 2.1…", "-", "Export Report…", "Pause Monitoring", "Settings…\tCtrl+,", "-",
          "Quit Skelvane\tCtrl+Q"}},
        {"paused with update 2.1",
         true,
         QStringLiteral("2.1"),
         {"Update to 2.1…", "-", "Export Report…", "Resume Monitoring", "Settings…\tCtrl+,", "-",
          "Quit Skelvane\tCtrl+Q"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StatusItemController controller(noBus());
        controller.setPaused(c.paused);
        controller.setOffersUpdateChecks(c.checks);
        // Without a version the setter is not called, so these cases also check the controller's
        // initial state.
        if (c.update) {
            controller.setUpdateVersion(*c.update);
        }
        EXPECT_EQ(lines(*controller.makeMenu()), c.lines);
    }
}

TEST(StatusItemControllerTest, ItemsSignalTheirChoice) {
    StatusItemController controller(noBus());
    std::map<std::string, int> calls;
    QObject::connect(&controller, &StatusItemController::exportReportChosen,
                     [&] { ++calls["export"]; });
    QObject::connect(&controller, &StatusItemController::togglePauseChosen,
                     [&] { ++calls["pause"]; });
    QObject::connect(&controller, &StatusItemController::settingsChosen,
                     [&] { ++calls["settings"]; });
    QObject::connect(&controller, &StatusItemController::checkForUpdatesChosen,
                     [&] { ++calls["updates"]; });

    auto menu = controller.makeMenu();
    actionTitled(*menu, "Export Report…")->trigger();
    actionTitled(*menu, "Pause Monitoring")->trigger();
    actionTitled(*menu, "Settings…")->trigger();
    actionTitled(*menu, "Check for Updates…")->trigger();
    controller.setUpdateVersion("2.1");
    // The update entry sends the same signal as "Check for Updates…", which is why "updates" is
    // expected twice. The temporary menu lives until the end of this statement, long enough for
    // the trigger.
    actionTitled(*controller.makeMenu(), "Update to 2.1…")->trigger();

    const std::map<std::string, int> expected{
        {"export", 1}, {"pause", 1}, {"settings", 1}, {"updates", 2}};
    // Comparing the whole map also catches an entry that sends another one's signal.
    EXPECT_EQ(calls, expected);
}

TEST(StatusItemControllerTest, QuitEndsTheEventLoop) {
    StatusItemController controller(noBus());
    auto menu = controller.makeMenu();
    // Runs only once exec() is processing events; a quit before that would have no effect on the
    // loop.
    QTimer::singleShot(0, [&] { actionTitled(*menu, "Quit Skelvane")->trigger(); });
    // Ends the loop with 1 if the menu entry does not, so a failure shows as a wrong result
    // instead of a hang.
    QTimer::singleShot(5000, [] { QCoreApplication::exit(1); });
    EXPECT_EQ(QCoreApplication::exec(), 0);
}

TEST(StatusItemControllerTest, LeftClickCallsBackAndRightClickOpensTheMenu) {
    StatusItemController controller(noBus());
    int leftClicks = 0;
    QObject::connect(&controller, &StatusItemController::leftClicked, [&](const QRect& anchor) {
        ++leftClicks;
        EXPECT_EQ(anchor, controller.anchor());
    });
    // Sending the icon's own signal takes the place of a real click, so no system tray is needed.
    Q_EMIT trayOf(controller).activated(QSystemTrayIcon::Trigger);
    EXPECT_EQ(leftClicks, 1);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);

    controller.setPaused(true);
    Q_EMIT trayOf(controller).activated(QSystemTrayIcon::Context);
    // The popup is looked up right after the signal returns, so the controller must open the menu
    // without blocking until it closes.
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    EXPECT_NE(actionTitled(*menu, "Resume Monitoring"), nullptr);
    EXPECT_EQ(leftClicks, 1);
    // An open popup would still be the active one for whatever runs next.
    menu->close();
}

TEST(StatusItemControllerTest, GlyphIsDrawnOnlyWhenItChanges) {
    StatusItemController controller(noBus());
    QSystemTrayIcon& tray = trayOf(controller);
    EXPECT_EQ(controller.glyph(), StatusGlyph::notMonitoring);
    EXPECT_EQ(tray.toolTip(), "Skelvane: not monitoring");
    EXPECT_TRUE(tray.isVisible());

    // A newly made icon gets a new cache key, so an unchanged key shows that setting the same
    // glyph again did not replace the icon.
    const qint64 first = tray.icon().cacheKey();
    controller.setGlyph(StatusGlyph::notMonitoring);
    EXPECT_EQ(tray.icon().cacheKey(), first);

    controller.setGlyph(StatusGlyph::online);
    const qint64 online = tray.icon().cacheKey();
    EXPECT_NE(online, first);
    controller.setGlyph(StatusGlyph::online);
    EXPECT_EQ(tray.icon().cacheKey(), online);

    controller.setGlyph(StatusGlyph::down);
    EXPECT_NE(tray.icon().cacheKey(), online);
    EXPECT_EQ(tray.toolTip(), "Skelvane: internet down");
    EXPECT_EQ(
        tray.icon().pixmap(QSize(22, 22)).toImage(),
        glyphImage(StatusGlyph::down, ColorScheme::noPreference).pixmap(QSize(22, 22)).toImage());
}

TEST(StatusItemControllerTest, ToolTipSaysWhileTheLogCannotBeWritten) {
    StatusItemController controller(noBus());
    QSystemTrayIcon& tray = trayOf(controller);
    controller.setGlyph(StatusGlyph::online);
    controller.setLogWritesFailing(true);
    EXPECT_EQ(tray.toolTip(), "Skelvane: online\nSkelvane cannot write its log");
    // The glyph changes meanwhile; the line stays until writes work again.
    controller.setGlyph(StatusGlyph::down);
    EXPECT_EQ(tray.toolTip(), "Skelvane: internet down\nSkelvane cannot write its log");
    controller.setLogWritesFailing(false);
    EXPECT_EQ(tray.toolTip(), "Skelvane: internet down");
    // With the reason, when the engine has one in words.
    controller.setLogWriteError("another program is using the log");
    controller.setLogWritesFailing(true);
    EXPECT_EQ(tray.toolTip(), "Skelvane: internet down\nSkelvane cannot write its log: another "
                              "program is using the log");
}

TEST(StatusItemControllerTest, ToolTipSaysForTheWholeRunThatTheLogIsNotKept) {
    StatusItemController controller(noBus());
    QSystemTrayIcon& tray = trayOf(controller);
    // Unlike a write failure, this line comes as a whole text, and it has to survive each change
    // of glyph.
    controller.setLogNotKept("Skelvane could not open its log");
    controller.setGlyph(StatusGlyph::down);
    EXPECT_EQ(tray.toolTip(), "Skelvane: internet down\nSkelvane could not open its log");
    controller.setGlyph(StatusGlyph::online);
    EXPECT_EQ(tray.toolTip(), "Skelvane: online\nSkelvane could not open its log");
}

TEST(StatusItemControllerTest, UncolouredGlyphFollowsTheDesktopsScheme) {
    test::PrivateBus bus;
    if (!bus.ok() || !bus.startTemplate(QStringLiteral(SETTINGS_PORTAL_TEMPLATE),
                                        QStringLiteral("org.freedesktop.portal.Desktop"),
                                        QStringLiteral(R"({"color-scheme": 2})"))) {
        GTEST_SKIP() << "dbus-daemon or python3-dbusmock is not available";
    }
    // Compares pixels, as two icons drawn alike still have different cache keys.
    const auto image = [](const QIcon& icon) { return icon.pixmap(QSize(22, 22)).toImage(); };
    const auto shows = [&](QSystemTrayIcon& tray, ColorScheme scheme) {
        // The scheme arrives over the bus some time after the controller is made or the portal
        // changes, so this handles events until the picture matches, for at most 5 seconds.
        return QTest::qWaitFor(
            [&] {
                return image(tray.icon()) == image(glyphImage(StatusGlyph::notMonitoring, scheme));
            },
            5000);
    };
    const auto setScheme = [&](uint value) {
        QDBusMessage call = QDBusMessage::createMethodCall(
            QStringLiteral("org.freedesktop.portal.Desktop"),
            QStringLiteral("/org/freedesktop/portal/desktop"),
            QStringLiteral("org.freedesktop.DBus.Mock"), QStringLiteral("SetColorScheme"));
        call << value;
        // Uses a connection separate from the controller's. A reply means only that the mock took
        // the value, not that the controller has heard of it.
        return bus.connect(QStringLiteral("user")).call(call).type() == QDBusMessage::ReplyMessage;
    };

    StatusItemController controller(bus.connect(QStringLiteral("app")));
    QSystemTrayIcon& tray = trayOf(controller);
    // The portal started with 2, which stands for light; 1 stands for dark.
    EXPECT_TRUE(shows(tray, ColorScheme::light));
    ASSERT_TRUE(setScheme(1));
    EXPECT_TRUE(shows(tray, ColorScheme::dark));

    // A coloured glyph has nothing to follow.
    controller.setGlyph(StatusGlyph::online);
    const qint64 online = tray.icon().cacheKey();
    ASSERT_TRUE(setScheme(2));
    // There is no event to wait for when nothing should happen, so the change is given a fixed
    // time to arrive.
    QTest::qWait(300);
    EXPECT_EQ(tray.icon().cacheKey(), online);
    // The scheme went from dark to light while a coloured glyph was shown; the uncoloured one must
    // come back in the new scheme, not the one it last had.
    controller.setGlyph(StatusGlyph::notMonitoring);
    EXPECT_TRUE(shows(tray, ColorScheme::light));
}

} // namespace
} // namespace skelvane
