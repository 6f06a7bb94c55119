/*
 * Drives a ThemeController from a scratch settings store and checks what it leaves in two
 * process-wide places, the shared Palette and the application palette of QGuiApplication. The
 * tests write the appearanceTheme key, then read appearance() and, after apply(), the palettes,
 * which follow later writes without a second apply(). The desktop's scheme comes from a mock
 * portal on a private bus in one test and is absent in the others. The accessibility test stands
 * apart: it changes debug switches and a solid-drawing flag and asks for the combined answer after
 * each change.
 */
#include "theme/ThemeController.h"

#include "PrivateBus.h"
#include "environment/DebugSwitches.h"
#include "platform/DesktopAnimations.h"
#include "platform/DesktopColorScheme.h"
#include "settings/AppSettings.h"
#include "theme/Palette.h"
#include "theme/SystemAccessibility.h"

#include <QDBusMessage>
#include <QGuiApplication>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace skelvane {
namespace {

// A settings store in a scratch folder and no desktop portal (the scheme is noPreference).
class ThemeControllerTest : public testing::Test {
protected:
    // The palette outlives each test, so it is put back to light on both sides; a test that ends
    // dark would otherwise colour the next one in the same process.
    void SetUp() override { Palette::shared().setDark(false); }
    void TearDown() override { Palette::shared().setDark(false); }

    void store(const std::string& value) { settings.set("appearanceTheme", value); }

    QTemporaryDir folder;
    // Declared between folder, whose path it takes, and appSettings, which is built on it. Members
    // are destroyed in reverse, so the folder is removed last.
    SettingsStore settings{folder.path().toStdString(), [](const std::string&) {}};
    AppSettings appSettings{settings};
    DesktopColorScheme noPortal{QDBusConnection(QString())};
};

TEST_F(ThemeControllerTest, ReadsOnlyTheExactStoredWords) {
    struct Case {
        const char* stored; // empty: nothing stored
        AppAppearance expected;
    };
    // The store is not cleared between rounds, so the case that needs nothing stored has to come
    // first. A word that differs only in case, such as Dark, counts as unknown and gives system.
    const Case cases[] = {
        {"", AppAppearance::system},     {"system", AppAppearance::system},
        {"light", AppAppearance::light}, {"dark", AppAppearance::dark},
        {"Dark", AppAppearance::system}, {"dusk", AppAppearance::system},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        if (*c.stored != '\0') {
            store(c.stored);
        }
        // Built anew in each round, so the stored word is picked up at construction and not
        // through a change notice.
        const ThemeController theme(appSettings, noPortal);
        EXPECT_EQ(theme.appearance(), c.expected);
        EXPECT_FALSE(Palette::shared().dark()) << "creating it applies nothing";
    }
}

// Qt's widgets follow the appearance too: the application palette is the theme's.
TEST_F(ThemeControllerTest, WidgetsTakeTheThemesPalette) {
    store("dark");
    ThemeController theme(appSettings, noPortal);
    theme.apply();
    EXPECT_EQ(QGuiApplication::palette().color(QPalette::Window), QColor(0x323232));
    EXPECT_EQ(QGuiApplication::palette().color(QPalette::WindowText), QColor(Qt::white));
    // The controller is still alive, so this write alone has to move the application palette to
    // the light colours.
    store("light");
    EXPECT_EQ(QGuiApplication::palette().color(QPalette::Window), QColor(0xececec));
    EXPECT_EQ(QGuiApplication::palette().color(QPalette::Text), QColor(Qt::black));
}

// The settings window's picker is where the appearance is chosen: it writes the store (and says
// there when the write is refused), and the theme follows what is stored, only that.
TEST_F(ThemeControllerTest, FollowsThePickersStoredChoice) {
    ThemeController theme(appSettings, noPortal);
    theme.apply();
    EXPECT_FALSE(Palette::shared().dark()) << "system without a portal is light";
    // Attached after apply(), so the count of 2 covers the two writes below: system to dark, then
    // dark to system.
    QSignalSpy changes(&theme, &ThemeController::appearanceChanged);
    store("dark"); // as the settings window's picker writes it
    EXPECT_EQ(theme.appearance(), AppAppearance::dark);
    EXPECT_TRUE(Palette::shared().dark());
    store("system");
    EXPECT_FALSE(Palette::shared().dark());
    EXPECT_EQ(changes.count(), 2);
}

TEST_F(ThemeControllerTest, SystemFollowsTheDesktopsScheme) {
    test::PrivateBus bus;
    if (!bus.ok() || !bus.startTemplate(QStringLiteral(SETTINGS_PORTAL_TEMPLATE),
                                        QStringLiteral("org.freedesktop.portal.Desktop"),
                                        QStringLiteral(R"({"color-scheme": 1})"))) {
        GTEST_SKIP() << "dbus-daemon or python3-dbusmock is not available";
    }
    DesktopColorScheme scheme(bus.connect(QStringLiteral("app")));
    ThemeController theme(appSettings, scheme);
    theme.apply();
    QSignalSpy palette(&Palette::shared(), &Palette::changed);
    // The portal's answer arrives through the event loop, so the dark scheme shows in the palette
    // some time after apply(), not at once.
    ASSERT_TRUE(palette.wait(5000));
    EXPECT_TRUE(Palette::shared().dark());

    store("light"); // the choice wins over the desktop
    EXPECT_FALSE(Palette::shared().dark());

    store("system");
    // The dark scheme received earlier applies again at once, with no turn of the event loop in
    // between.
    EXPECT_TRUE(Palette::shared().dark());
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.portal.Desktop"),
        QStringLiteral("/org/freedesktop/portal/desktop"),
        QStringLiteral("org.freedesktop.DBus.Mock"), QStringLiteral("SetColorScheme"));
    // The argument is marshalled by its C++ type, so the literal has to be unsigned. In the
    // portal's color-scheme setting 1 prefers dark and 2 prefers light.
    call << 2u;
    ASSERT_EQ(bus.connect(QStringLiteral("user")).call(call).type(), QDBusMessage::ReplyMessage);
    // wait() needs a new emission; those already recorded for the light and system writes do not
    // satisfy it.
    ASSERT_TRUE(palette.wait(5000));
    EXPECT_FALSE(Palette::shared().dark());
}

TEST(SystemAccessibilityTest, DebugSwitchesForceAndSnapshotsDrawSolid) {
    const DesktopAnimations noPortal{QDBusConnection(QString())};
    DebugSwitches debug;
    // Later changes to debug show in the answers, so accessibility refers to this object, which
    // must outlive it.
    SystemAccessibility accessibility(debug, noPortal);
    EXPECT_FALSE(accessibility.reduceMotion());
    EXPECT_FALSE(accessibility.reduceTransparency());
    debug.reduceMotion = true;
    EXPECT_TRUE(accessibility.reduceMotion()) << "asked on each use";
    EXPECT_FALSE(accessibility.reduceTransparency());
    accessibility.setDrawingSolid(true);
    EXPECT_TRUE(accessibility.reduceTransparency());
    // Cleared first, so that the last check passes through the debug switch alone.
    accessibility.setDrawingSolid(false);
    debug.reduceTransparency = true;
    EXPECT_TRUE(accessibility.reduceTransparency());
}

} // namespace
} // namespace skelvane
