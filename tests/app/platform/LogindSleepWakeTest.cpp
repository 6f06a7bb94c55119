/*
 * Tests that a delay on sleep is taken from logind, kept until the application has handled the
 * sleep, and taken again after waking. The fixture stands in for logind with a mock on a private
 * bus and emits PrepareForSleep itself, true before a sleep and false after it. The tests follow
 * willSleep and didWake, call sleepHandled() as the application would, and compare holdsDelay()
 * with the mock's own list. A second fixture holds back the answers to Inhibit, to cover those
 * that come late.
 */
#include "platform/LogindSleepWake.h"
#include "LogindInhibitors.h"
#include "PrivateBus.h"

#include <QDBusMessage>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace skelvane {
namespace {

const QString login1 = QStringLiteral("org.freedesktop.login1");
const QString login1Path = QStringLiteral("/org/freedesktop/login1");
const QString manager = QStringLiteral("org.freedesktop.login1.Manager");

class LogindSleepWakeTest : public testing::Test {
protected:
    void SetUp() override {
        if (!bus.ok() || !bus.startTemplate(QStringLiteral("logind"), login1)) {
            GTEST_SKIP() << "dbus-daemon or python3-dbusmock is not available";
        }
    }

    QStringList inhibitors() {
        return test::logindInhibitors(bus.connect(QStringLiteral("lister")));
    }

    bool waitForInhibitors(const QStringList& expected) {
        return test::waitForLogindInhibitors(bus.connect(QStringLiteral("lister")), expected);
    }

    // Emitted under logind's own bus name, which is what makes the source accept it.
    void prepareForSleep(bool start) {
        ASSERT_TRUE(bus.emitSignal(login1, login1Path, manager, QStringLiteral("PrepareForSleep"),
                                   QStringLiteral("b"), {start}));
    }

    test::PrivateBus bus;
};

TEST_F(LogindSleepWakeTest, HoldsTheDelayUntilTheSleepIsHandled) {
    LogindSleepWake source(bus.connect(QStringLiteral("app")));
    QSignalSpy sleeps(&source, &SleepWakeSource::willSleep);
    QSignalSpy wakes(&source, &SleepWakeSource::didWake);
    EXPECT_TRUE(QTest::qWaitFor([&] { return source.holdsDelay(); }, 5000));
    EXPECT_EQ(inhibitors(), QStringList{"sleep:delay"});

    prepareForSleep(true);
    ASSERT_TRUE(sleeps.wait(5000));
    EXPECT_TRUE(waitForInhibitors({"sleep:delay"})) << "kept until the rows are written";
    source.sleepHandled();
    EXPECT_FALSE(source.holdsDelay());
    EXPECT_TRUE(waitForInhibitors({})) << "released so the machine can sleep";

    prepareForSleep(false);
    ASSERT_TRUE(wakes.wait(5000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return source.holdsDelay(); }, 5000))
        << "taken again for the next sleep";
    // Waking must not count as another sleep, although both arrive as the same D-Bus signal.
    EXPECT_EQ(sleeps.count(), 1);
}

TEST_F(LogindSleepWakeTest, IgnoresTheSignalFromAnyoneButLogind) {
    LogindSleepWake source(bus.connect(QStringLiteral("app")));
    QSignalSpy sleeps(&source, &SleepWakeSource::willSleep);
    // Path, interface, member and argument all match the real signal; only the sender differs, as
    // this connection does not own logind's name.
    QDBusMessage forged =
        QDBusMessage::createSignal(login1Path, manager, QStringLiteral("PrepareForSleep"));
    forged << true;
    ASSERT_TRUE(bus.connect(QStringLiteral("intruder")).send(forged));
    EXPECT_FALSE(sleeps.wait(500));
}

// Against a logind that answers Inhibit only when the test says so.
class LogindSleepWakeSlowTest : public LogindSleepWakeTest {
protected:
    // Replaces the base SetUp() without calling it, since both mocks claim the same bus name.
    void SetUp() override {
        if (!bus.ok() || !bus.startTemplate(QStringLiteral(DEFERRED_LOGIND_TEMPLATE), login1)) {
            GTEST_SKIP() << "dbus-daemon or python3-dbusmock is not available";
        }
    }

    bool answer() { return test::answerHeldInhibits(bus.connect(QStringLiteral("answerer")), 1); }
};

TEST_F(LogindSleepWakeSlowTest, GoesOnWithoutTheAnswerAndTakesTheDelayWhenItComes) {
    // Made without waiting: a blocking call would still be waiting for the answer given below.
    LogindSleepWake source(bus.connect(QStringLiteral("app")));
    EXPECT_FALSE(source.holdsDelay());
    ASSERT_TRUE(answer());
    EXPECT_TRUE(QTest::qWaitFor([&] { return source.holdsDelay(); }, 5000));
    EXPECT_EQ(inhibitors(), QStringList{"sleep:delay"});
}

TEST_F(LogindSleepWakeSlowTest, AnAnswerAfterTheSleepWasHandledIsDropped) {
    LogindSleepWake source(bus.connect(QStringLiteral("app")));
    QSignalSpy sleeps(&source, &SleepWakeSource::willSleep);
    // The request sent by the constructor is still unanswered here, so the sleep begins with no
    // delay held.
    prepareForSleep(true);
    ASSERT_TRUE(sleeps.wait(5000));
    source.sleepHandled();
    ASSERT_TRUE(answer());
    EXPECT_TRUE(waitForInhibitors({})) << "the late delay would hold up this sleep";
    EXPECT_FALSE(source.holdsDelay());

    QSignalSpy wakes(&source, &SleepWakeSource::didWake);
    // Waking makes the source send a new request, separate from the dropped one, and this one is
    // kept once answered.
    prepareForSleep(false);
    ASSERT_TRUE(wakes.wait(5000));
    ASSERT_TRUE(answer()) << "asked again after the wake";
    EXPECT_TRUE(QTest::qWaitFor([&] { return source.holdsDelay(); }, 5000));
}

TEST_F(LogindSleepWakeSlowTest, AnAnswerAfterTheSourceIsGoneIsDropped) {
    // Destroyed right after construction, with its request still open. The delay granted later has
    // no owner, and unless it is let go the list below would not become empty.
    std::make_unique<LogindSleepWake>(bus.connect(QStringLiteral("app"))).reset();
    ASSERT_TRUE(answer());
    EXPECT_TRUE(waitForInhibitors({}));
}

} // namespace
} // namespace skelvane
