#include "SettingsWindowFixture.h"

#include "DebugLines.h"
#include "PrivateBus.h"
#include "VisibleTexts.h"

#include "settingswindow/SettingsWindowTexts.h"

#include <QGuiApplication>
#include <QScreen>

namespace skelvane {
namespace {

using WelcomeWindowTest = test::SettingsWindowFixture;

// Showing the window records that the user has seen it, and says where it is and what the
// permissions are; Continue takes it away.
TEST_F(WelcomeWindowTest, ShowingSetsHasSeenWelcome) {
    EXPECT_FALSE(settings.hasSeenWelcome());
    test::DebugLines lines;
    welcome().show();
    EXPECT_TRUE(settings.hasSeenWelcome());
    QQuickWindow* shown = welcome().window();
    ASSERT_TRUE(shown);
    EXPECT_TRUE(shown->isVisible());
    EXPECT_EQ(shown->width(), 460);
    EXPECT_EQ(shown->opacity(), 1.0);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(shown));
    // Placed at its full height: centred, and the line gives the size it has.
    const QRect frame = shown->frameGeometry();
    const QRect screen = shown->screen()->availableGeometry();
    EXPECT_LE(std::abs(frame.center().y() - screen.center().y()), 1);
    EXPECT_LE(std::abs(frame.center().x() - screen.center().x()), 1);
    const std::string place =
        "welcome shown at (" + std::to_string(frame.x()) + ", " + std::to_string(frame.y()) +
        ", 460, " + std::to_string(frame.height()) + "); notifications notAsked, location allowed";
    const auto written = lines.finish();
    EXPECT_NE(std::find(written.begin(), written.end(), place), written.end()) << place;

    click(shown, item(shown, "continueButton"));
    EXPECT_FALSE(welcome().window());
}

// When showing cannot be recorded the window says so, since it will show again.
TEST_F(WelcomeWindowTest, SaysWhenItCouldNotRecordThatItWasSeen) {
    blockSettingsFolder();
    welcome().show();
    QQuickWindow* shown = welcome().window();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(shown));
    QQuickItem* message = item(shown, "saveMessage");
    // Refused once the write was tried, off the window's thread.
    ASSERT_TRUE(QTest::qWaitFor([&] { return message->isVisible(); }, 10000));
    EXPECT_FALSE(settings.hasSeenWelcome());
    EXPECT_TRUE(message->property("text").toString().startsWith(
        QStringLiteral("Skelvane could not save its settings, so this window shows again at the "
                       "next start: cannot create ")));
    // The whole text is shown, above Continue.
    EXPECT_LE(message->mapToScene(QPointF(0, message->height())).y(),
              item(shown, "continueButton")->mapToScene(QPointF()).y());

    unblockSettingsFolder();
    welcome().show();
    EXPECT_TRUE(settings.hasSeenWelcome());
    EXPECT_FALSE(item(welcome().window(), "saveMessage")->isVisible());
}

// Without reduced motion the window fades in.
TEST_F(WelcomeWindowTest, FadesInUnlessMotionIsReduced) {
    reduceMotion = false;
    welcome().show();
    QQuickWindow* shown = welcome().window();
    EXPECT_LT(shown->opacity(), 1.0);
    EXPECT_TRUE(QTest::qWaitFor([shown] { return shown->opacity() == 1.0; }, 2000));
}

// Escape only closes the window: the program's activation still refreshes the permission.
TEST_F(WelcomeWindowTest, PermissionRowsFollowTheLiveState) {
    test::PrivateBus privateBus;
    const QString service = QStringLiteral("org.freedesktop.Notifications");
    if (!privateBus.ok()) {
        GTEST_SKIP() << "dbus-daemon is not available";
    }
    bus = privateBus.connect(QStringLiteral("welcome"));
    welcome().show();
    QQuickWindow* shown = welcome().window();
    QQuickItem* notificationsRow = item(shown, "notificationsRow");
    QQuickItem* locationRow = item(shown, "locationRow");
    EXPECT_TRUE(locationRow->property("showsAllowed").toBool());
    // No notification server answers yet: the row says so, and offers no "Allow" that could only
    // do nothing.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return notificationsRow->property("showsUnavailable").toBool(); }, 5000));
    EXPECT_FALSE(notificationsRow->property("showsAllow").toBool());
    EXPECT_TRUE(test::visibleTexts(shown->contentItem())
                    .contains(SettingsWindowTexts::noNotificationService));

    ASSERT_TRUE(privateBus.startTemplate(QStringLiteral("notification_daemon"), service))
        << "python3-dbusmock is not available";
    ASSERT_TRUE(QTest::qWaitForWindowActive(shown));
    QTest::keyClick(shown, Qt::Key_Escape);
    EXPECT_FALSE(shown->isVisible());
    // Coming back to the program refreshes the state, and the row follows.
    Q_EMIT qGuiApp->applicationStateChanged(Qt::ApplicationActive);
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return notificationsRow->property("showsAllowed").toBool(); }, 5000));
    EXPECT_FALSE(notificationsRow->property("showsAllow").toBool());
    EXPECT_FALSE(notificationsRow->property("showsUnavailable").toBool());
}

// The window's own switch writes and removes the autostart entry.
TEST_F(WelcomeWindowTest, OpenAtLoginSwitch) {
    welcome().show();
    QQuickWindow* shown = welcome().window();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(shown));
    click(shown, item(shown, "openAtLogin"));
    EXPECT_TRUE(login.enabled());
    click(shown, item(shown, "openAtLogin"));
    EXPECT_FALSE(login.enabled());
}

} // namespace
} // namespace skelvane
