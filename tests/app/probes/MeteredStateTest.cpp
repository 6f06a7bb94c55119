/*
 * Checks MeteredState against a mocked NetworkManager on a private D-Bus daemon, so the machine's
 * own network settings play no part. The object gets the flag through the event loop, asks again
 * when the service appears later, and signals only when the metered answer changes. Tests alter
 * the property over a separate connection, as another process would, then wait for the signal; the
 * one-shot read needs no event loop.
 */
#include "probes/MeteredState.h"

#include "PrivateBus.h"

#include <QDBusMessage>
#include <QDBusVariant>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace skelvane {
namespace {

const QString nm = QStringLiteral("org.freedesktop.NetworkManager");
const QString nmPath = QStringLiteral("/org/freedesktop/NetworkManager");

// NMMetered values.
constexpr uint yes = 1;
constexpr uint no = 2;
// Guesses count like firm answers: guessYes is metered, guessNo is not.
constexpr uint guessYes = 3;
constexpr uint guessNo = 4;

class MeteredStateTest : public testing::Test {
protected:
    void SetUp() override {
        if (!bus.ok()) {
            GTEST_SKIP() << "dbus-daemon is not available";
        }
    }

    // NetworkManager, with its Metered property from the start.
    void startNetworkManager(uint metered) {
        if (!bus.startTemplate(NETWORKMANAGER_TEMPLATE, nm,
                               QStringLiteral(R"({"Metered": %1})").arg(metered))) {
            GTEST_SKIP() << "python3-dbusmock is not available";
        }
    }

    // Changes the property as NetworkManager does: PropertiesChanged follows.
    void setMetered(uint metered) {
        // Set takes the interface name, the property name and the value, in that order.
        call(QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Set"),
             {nm, QStringLiteral("Metered"), variant(metered)});
    }

    void call(const QString& interface, const QString& method, const QVariantList& args) {
        QDBusMessage message = QDBusMessage::createMethodCall(nm, nmPath, interface, method);
        message.setArguments(args);
        // This blocks until the mock has answered, but the state object learns of the change only
        // once the event loop runs.
        const QDBusMessage reply = bus.connect(QStringLiteral("driver")).call(message);
        ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
    }

    // Set declares its value as a D-Bus variant; a bare uint would not match that signature.
    static QVariant variant(uint value) { return QVariant::fromValue(QDBusVariant(value)); }

    test::PrivateBus bus;
};

TEST_F(MeteredStateTest, FollowsEveryChangeWithoutWaitingForAnswers) {
    startNetworkManager(yes);
    MeteredState state(bus.connect(QStringLiteral("app")));
    // Attached before the event loop first runs, so the initial change cannot be missed.
    QSignalSpy changes(&state, &MeteredState::meteredChanged);
    EXPECT_FALSE(state.metered()); // the answer comes through the event loop, not the constructor
    ASSERT_TRUE(changes.wait(5000));
    EXPECT_TRUE(state.metered());

    struct Step {
        uint value;
        bool metered;
    };
    // Each step flips the answer (true to false, true, false), so each must signal. The last
    // leaves it at not metered, which makes the 0 below no change.
    for (const Step step : {Step{no, false}, Step{guessYes, true}, Step{guessNo, false}}) {
        SCOPED_TRACE(step.value);
        changes.clear();
        setMetered(step.value);
        ASSERT_TRUE(changes.wait(5000));
        EXPECT_EQ(changes.takeFirst().at(0).toBool(), step.metered);
        EXPECT_EQ(state.metered(), step.metered);
    }

    // Another of NetworkManager's properties, or the same flag again, changes nothing.
    setMetered(0); // unknown: still not metered
    call(QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Set"),
         {nm, QStringLiteral("State"), variant(20)});
    // Returns false only after 300 ms without a signal.
    EXPECT_FALSE(changes.wait(300));
}

TEST_F(MeteredStateTest, NetworkManagerStartingLaterIsAsked) {
    MeteredState state(bus.connect(QStringLiteral("app")));
    QSignalSpy changes(&state, &MeteredState::meteredChanged);
    EXPECT_FALSE(changes.wait(200));
    EXPECT_FALSE(state.metered());

    startNetworkManager(guessYes); // announces no property change: the flag is asked for
    ASSERT_TRUE(changes.wait(5000));
    EXPECT_TRUE(state.metered());
}

TEST_F(MeteredStateTest, OneShotRead) {
    const QDBusConnection connection = bus.connect(QStringLiteral("reader"));
    EXPECT_FALSE(MeteredState::read(connection)); // no NetworkManager
    startNetworkManager(yes);
    EXPECT_TRUE(MeteredState::read(connection));
    setMetered(guessNo);
    EXPECT_FALSE(MeteredState::read(connection));
}

} // namespace
} // namespace skelvane
