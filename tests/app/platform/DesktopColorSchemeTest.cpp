/*
 * Checks how the desktop's colour scheme is read and followed over D-Bus, with a mock settings
 * portal on a private bus, so that the user's own session plays no part. The reader starts at no
 * preference, takes the portal's answer when it comes, and sends schemeChanged when that alters
 * its value. Cases that need the portal are skipped where the bus or the mock cannot be started.
 */
#include "platform/DesktopColorScheme.h"
#include "PrivateBus.h"

#include <QDBusMessage>
#include <QDBusVariant>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace skelvane {
namespace {

const QString portal = QStringLiteral("org.freedesktop.portal.Desktop");
const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");

// Time enough for an answer that should change nothing.
constexpr int settleMs = 300;

// False when the bus or the mock did not start; the bus is checked first, as the portal runs on
// it.
bool startPortal(test::PrivateBus& bus, const QString& parameters) {
    return bus.ok() &&
           bus.startTemplate(QStringLiteral(SETTINGS_PORTAL_TEMPLATE), portal, parameters);
}

TEST(DesktopColorSchemeTest, ReadsThePortalsColorScheme) {
    struct Case {
        const char* name;
        const char* parameters; // empty: no portal on the bus
        ColorScheme expected;
    };
    const Case cases[] = {
        {"dark", R"({"color-scheme": 1})", ColorScheme::dark},
        {"light", R"({"color-scheme": 2})", ColorScheme::light},
        {"no preference", R"({"color-scheme": 0})", ColorScheme::noPreference},
        {"an unknown value", R"({"color-scheme": 7})", ColorScheme::noPreference},
        {"an old portal without ReadOne", R"({"color-scheme": 1, "version": 1})",
         ColorScheme::dark},
        {"a portal without the setting", "{}", ColorScheme::noPreference},
        {"no portal", "", ColorScheme::noPreference},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::PrivateBus bus;
        // An empty string leaves the bus without a portal: the && then skips startPortal()
        // altogether.
        if (*c.parameters != '\0' && !startPortal(bus, QString::fromUtf8(c.parameters))) {
            GTEST_SKIP() << "dbus-daemon or python3-dbusmock is not available";
        }
        DesktopColorScheme reader(bus.connect(QStringLiteral("app")));
        QSignalSpy changes(&reader, &DesktopColorScheme::schemeChanged);
        EXPECT_EQ(reader.scheme(), ColorScheme::noPreference) << "nothing known before the answer";
        // No preference is also the starting value, so no signal marks the arrival of the answer,
        // and the test can only wait a fixed time and see that nothing came. The other schemes end
        // their wait at the signal.
        if (c.expected == ColorScheme::noPreference) {
            QTest::qWait(settleMs);
            EXPECT_EQ(changes.count(), 0);
        } else {
            EXPECT_TRUE(changes.wait(5000));
        }
        EXPECT_EQ(reader.scheme(), c.expected);
    }
}

TEST(DesktopColorSchemeTest, FollowsThePortalsChangesOnly) {
    test::PrivateBus bus;
    if (!startPortal(bus, QStringLiteral(R"({"color-scheme": 2})"))) {
        GTEST_SKIP() << "dbus-daemon or python3-dbusmock is not available";
    }
    DesktopColorScheme reader(bus.connect(QStringLiteral("app")));
    QSignalSpy changes(&reader, &DesktopColorScheme::schemeChanged);
    ASSERT_TRUE(changes.wait(5000));
    ASSERT_EQ(reader.scheme(), ColorScheme::light);

    // Changes the setting from a connection other than the reader's, through the mock's own
    // control interface. The ASSERT leaves only the lambda, so after a failed call the test still
    // goes on to its next wait.
    const auto set = [&](uint value) {
        QDBusMessage call = QDBusMessage::createMethodCall(
            portal, portalPath, QStringLiteral("org.freedesktop.DBus.Mock"),
            QStringLiteral("SetColorScheme"));
        call << value;
        ASSERT_EQ(bus.connect(QStringLiteral("user")).call(call).type(),
                  QDBusMessage::ReplyMessage);
    };
    set(1);
    ASSERT_TRUE(changes.wait(5000));
    EXPECT_EQ(reader.scheme(), ColorScheme::dark);
    set(0);
    ASSERT_TRUE(changes.wait(5000));
    EXPECT_EQ(reader.scheme(), ColorScheme::noPreference);

    // The same signal from anyone but the portal changes nothing.
    QDBusMessage forged =
        QDBusMessage::createSignal(portalPath, QStringLiteral("org.freedesktop.portal.Settings"),
                                   QStringLiteral("SettingChanged"));
    // Value 1 is dark and the reader now holds no preference, so a signal taken as genuine would
    // show as a change.
    forged << QStringLiteral("org.freedesktop.appearance") << QStringLiteral("color-scheme")
           << QVariant::fromValue(QDBusVariant(1u));
    ASSERT_TRUE(bus.connect(QStringLiteral("intruder")).send(forged));
    EXPECT_FALSE(changes.wait(settleMs));
    EXPECT_EQ(reader.scheme(), ColorScheme::noPreference);
}

} // namespace
} // namespace skelvane
