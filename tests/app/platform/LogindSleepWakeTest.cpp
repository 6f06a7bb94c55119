#include "LogindSleepWake.h"
#include "PrivateBus.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QSignalSpy>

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

    // Inhibitors the mock logind holds, as "what:mode".
    QStringList inhibitors() {
        const QDBusMessage reply =
            bus.connect(QStringLiteral("lister"))
                .call(QDBusMessage::createMethodCall(login1, login1Path, manager,
                                                     QStringLiteral("ListInhibitors")));
        QStringList found;
        if (reply.type() != QDBusMessage::ReplyMessage) {
            return found;
        }
        const QDBusArgument arg = reply.arguments().at(0).value<QDBusArgument>();
        arg.beginArray();
        while (!arg.atEnd()) {
            QString what, who, why, mode;
            uint uid = 0, pid = 0;
            arg.beginStructure();
            arg >> what >> who >> why >> mode >> uid >> pid;
            arg.endStructure();
            found << what + ":" + mode;
        }
        arg.endArray();
        return found;
    }

    // The mock drops an inhibitor when it sees the descriptor close, a moment later.
    bool waitForInhibitors(const QStringList& expected) {
        QDeadlineTimer deadline(5000);
        while (!deadline.hasExpired()) {
            if (inhibitors() == expected) {
                return true;
            }
            QEventLoop().processEvents(QEventLoop::AllEvents, 50);
        }
        return false;
    }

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
    EXPECT_TRUE(source.holdsDelay());
    EXPECT_EQ(inhibitors(), QStringList{"sleep:delay"});

    prepareForSleep(true);
    ASSERT_TRUE(sleeps.wait(5000));
    EXPECT_TRUE(waitForInhibitors({"sleep:delay"})) << "kept until the rows are written";
    source.sleepHandled();
    EXPECT_FALSE(source.holdsDelay());
    EXPECT_TRUE(waitForInhibitors({})) << "released so the machine can sleep";

    prepareForSleep(false);
    ASSERT_TRUE(wakes.wait(5000));
    EXPECT_TRUE(source.holdsDelay()) << "taken again for the next sleep";
    EXPECT_EQ(sleeps.count(), 1);
}

TEST_F(LogindSleepWakeTest, IgnoresTheSignalFromAnyoneButLogind) {
    LogindSleepWake source(bus.connect(QStringLiteral("app")));
    QSignalSpy sleeps(&source, &SleepWakeSource::willSleep);
    QDBusMessage forged =
        QDBusMessage::createSignal(login1Path, manager, QStringLiteral("PrepareForSleep"));
    forged << true;
    ASSERT_TRUE(bus.connect(QStringLiteral("intruder")).send(forged));
    EXPECT_FALSE(sleeps.wait(500));
}

} // namespace
} // namespace skelvane
