/*
 * Drives NotificationController with incidents and compares the Notify calls recorded by a mock
 * server on a private D-Bus with texts built from OutageAlert. The controller reads its settings
 * and the time through callbacks, so a test moves the clock by assigning a variable before each
 * update() or closed(). Posts are answered through the event loop; tests wait for postAnswered
 * before they read the calls back. Where the log lines matter, a DebugLines object is created
 * ahead of the controller. The last two tests cover a bus without a server and no bus at all.
 */
#include "notifications/NotificationController.h"
#include "DebugLines.h"
#include "PrivateBus.h"
#include "alerts/OutageAlert.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace skelvane {
namespace {

// Serves both as the bus name and as the interface name in the calls below.
const QString service = QStringLiteral("org.freedesktop.Notifications");
const QString path = QStringLiteral("/org/freedesktop/Notifications");

constexpr Instant midnightUTC = 1717545600; // Wed 5 Jun 2024 00:00 UTC

// Gives seconds since the epoch on that day: at(12, 0, 20) is 1717545600 + 43200 + 20 =
// 1717588820. Times on the next day are written by adding 86400.
Instant at(int hour, int minute, int second = 0) {
    return midnightUTC + hour * 3600 + minute * 60 + second;
}

// The incident is still open; closedAs() makes the ended version of it.
Incident outage(Instant start, CycleState state = CycleState::ispDown) {
    return Incident{IncidentKind::outage, start, start + 30, {}, {}, {{state, 5}}};
}

// Works on its own copy, so the open incident stays usable for building the expected alert.
Incident closedAs(Incident incident, Instant end, IncidentEnd reason = IncidentEnd::recovered) {
    incident.end = end;
    incident.endReason = reason;
    return incident;
}

// One Notify call as the server received it.
struct Posted {
    std::string app;
    std::string title;
    std::string body;
    int urgency = -1;
    bool operator==(const Posted&) const = default;
};

// Lets GoogleTest print readable values when a comparison fails. It has to be in the namespace of
// Posted to be found.
std::ostream& operator<<(std::ostream& out, const Posted& p) {
    return out << p.app << " / " << p.title << " / " << p.body << " / urgency " << p.urgency;
}

// Values of D-Bus type "variant" arrive wrapped in a QDBusVariant, which would not convert to a
// string or number directly. One layer is taken off; other values pass through unchanged.
QVariant unwrapped(const QVariant& value) {
    return value.canConvert<QDBusVariant>() ? value.value<QDBusVariant>().variant() : value;
}

// An outage is expected with urgency 2 (critical) and other alerts with 1 (normal). The flag
// selects the UK form of the body.
Posted expected(const OutageAlert& alert, bool uk = false) {
    return {"Skelvane", alert.title(), alert.body(uk),
            alert.kind == OutageAlert::Kind::down ? 2 : 1};
}

// The Notify calls the mock server received, oldest first.
std::vector<Posted> posted(test::PrivateBus& bus) {
    // Reads over a connection of its own, apart from the one the controller posts on.
    const QDBusMessage reply = bus.connect(QStringLiteral("reader"))
                                   .call(QDBusMessage::createMethodCall(
                                       service, path, QStringLiteral("org.freedesktop.DBus.Mock"),
                                       QStringLiteral("GetCalls")));
    std::vector<Posted> calls;
    const QDBusArgument list = reply.arguments().value(0).value<QDBusArgument>();
    // QDBusArgument is read strictly in sequence: an array of structures, each holding a time
    // stamp, a method name and the arguments. All three are read and the structure closed before
    // an entry may be skipped, or the next one would be read from the wrong place.
    list.beginArray();
    while (!list.atEnd()) {
        quint64 stamp = 0;
        QString method;
        QVariantList args;
        list.beginStructure();
        list >> stamp >> method >> args;
        list.endStructure();
        // The mock records other methods too. Notify takes eight arguments, of which 0 is the
        // application, 3 the title, 4 the body and 6 the hints.
        if (method != QStringLiteral("Notify") || args.size() != 8) {
            continue;
        }
        QVariantMap hints;
        // The hints are a nested map that stays undecoded until it is streamed out, and its values
        // are variants again, hence the second unwrapping for the urgency. A missing urgency turns
        // into 0, which matches neither value that expected() gives.
        unwrapped(args[6]).value<QDBusArgument>() >> hints;
        calls.push_back({unwrapped(args[0]).toString().toStdString(),
                         unwrapped(args[3]).toString().toStdString(),
                         unwrapped(args[4]).toString().toStdString(),
                         unwrapped(hints.value(QStringLiteral("urgency"))).toInt()});
    }
    list.endArray();
    return calls;
}

// GoogleTest builds a new fixture for each test, so each has its own bus and mock server with an
// empty call list and notification ids that start afresh.
class NotificationControllerTest : public testing::Test {
protected:
    // A skip raised during set-up also keeps the test body from running.
    void SetUp() override {
        if (!bus.ok() || !bus.startTemplate(QStringLiteral("notification_daemon"), service)) {
            GTEST_SKIP() << "dbus-daemon or python3-dbusmock is not available";
        }
    }

    // The callbacks read the fixture's members at each call, so changing settings or now after
    // make() takes effect at once. The controller must not outlive the fixture.
    std::unique_ptr<NotificationController> make() {
        return std::make_unique<NotificationController>([this] { return settings; },
                                                        bus.connect(QStringLiteral("app")),
                                                        [this] { return now; }, "UTC");
    }

    // Closes a notification as the user would; the server announces it with a signal.
    void dismiss(uint id) {
        QDBusMessage close = QDBusMessage::createMethodCall(service, path, service,
                                                            QStringLiteral("CloseNotification"));
        close << id;
        ASSERT_EQ(bus.connect(QStringLiteral("user")).call(close).type(),
                  QDBusMessage::ReplyMessage);
    }

    test::PrivateBus bus;
    AlertSettings settings;
    Instant now = 0;
};

TEST_F(NotificationControllerTest, PostsTheOutageAndItsEnd) {
    test::DebugLines lines;
    auto controller = make();
    QSignalSpy answers(controller.get(), &NotificationController::postAnswered);

    const Incident open = outage(at(12, 0));
    now = at(12, 0, 20);
    controller->update(open);
    // Waits for the server's answer, so that the notification exists before it is dismissed below.
    ASSERT_TRUE(answers.wait(5000));
    now = at(12, 0, 30);
    controller->update(open); // announced once
    // The mock numbers its notifications from 1, so this is the outage just posted.
    dismiss(1);

    const Incident over = closedAs(open, at(12, 3, 20));
    now = at(12, 3, 20);
    controller->closed(over, false); // its row could not be written
    ASSERT_TRUE(answers.wait(5000));
    controller->update(std::nullopt);
    // Gives an unwanted third post time to reach the server before the calls are counted.
    QTest::qWait(200);

    const auto down = OutageAlert::down(open);
    // The false given to closed() must come through in the text, so the expected alert is built
    // with the same flag.
    const auto back = OutageAlert::backOnline(over, false);
    EXPECT_EQ(posted(bus), (std::vector<Posted>{expected(down), expected(back)}));
    EXPECT_EQ(answers.count(), 2);
    EXPECT_EQ(lines.finish(), (std::vector<std::string>{
                                  "notification: " + down.title() + " | " + down.body(false),
                                  "notification centre holds 1: " + down.title(),
                                  "notification: " + back.title() + " | " + back.body(false),
                                  // The first was dismissed, and the server said so.
                                  "notification centre holds 1: " + back.title(),
                              }));
}

TEST_F(NotificationControllerTest, UKAdviceFollowsTheSetting) {
    settings.uk = true;
    auto controller = make();
    QSignalSpy answers(controller.get(), &NotificationController::postAnswered);
    const Incident open = outage(at(9, 0));
    now = at(9, 1);
    controller->update(open);
    ASSERT_TRUE(answers.wait(5000));
    EXPECT_EQ(posted(bus), std::vector<Posted>{expected(OutageAlert::down(open), true)});
}

// The announcing rules belong to the alert policy; these cases show the controller obeys them.
TEST(NotificationControllerPolicyTest, PostsOnlyWhatThePolicyAnnounces) {
    struct Step {
        Instant now;
        std::optional<Incident> closed; // else an update with the open outage
    };
    struct Case {
        const char* name;
        AlertSettings settings;
        std::vector<Step> steps;
        std::vector<OutageAlert> alerts;
    };
    // The outage starts at 22:30, so a minimum of five minutes is reached at 22:35:00; the step at
    // 22:34:59 is one second short. The short one ended at 22:33, after three minutes, and stays
    // unannounced although the controller hears of it only at 22:35.
    const Incident open = outage(at(22, 30));
    const Incident shortOne = closedAs(open, at(22, 33));
    const Incident morning = closedAs(open, at(7, 10) + 86400);
    AlertSettings fiveMinutes;
    fiveMinutes.minimumMinutes = 5;
    AlertSettings quiet;
    // Given in minutes of the day, 1320 to 420, so the range runs over midnight: 22:31 lies inside
    // it, and 07:00:10 the next morning is just past its end.
    quiet.quietHours = QuietHours(22 * 60, 7 * 60);
    AlertSettings off;
    off.enabled = false;

    const std::vector<Case> cases{
        {"shorter than the minimum",
         fiveMinutes,
         {{at(22, 34, 59), {}}, {at(22, 35), shortOne}},
         {}},
        {"announced at the minimum",
         fiveMinutes,
         {{at(22, 34, 59), {}}, {at(22, 35), {}}, {at(22, 36), {}}},
         {OutageAlert::down(open)}},
        {"held until the quiet hours end, then its end announced",
         quiet,
         {{at(22, 31), {}}, {at(7, 0, 10) + 86400, {}}, {at(7, 10) + 86400, morning}},
         {OutageAlert::down(open), OutageAlert::backOnline(morning, true)}},
        {"notifications off", off, {{at(22, 31), {}}, {at(22, 35), shortOne}}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs its own server, or the calls of earlier cases would appear in its list.
        // That is why this test does not use the fixture.
        test::PrivateBus bus;
        if (!bus.ok() || !bus.startTemplate(QStringLiteral("notification_daemon"), service)) {
            GTEST_SKIP() << "dbus-daemon or python3-dbusmock is not available";
        }
        Instant now = 0;
        // Both callbacks refer to variables declared before the controller, which are therefore
        // destroyed after it.
        NotificationController controller([&] { return c.settings; },
                                          bus.connect(QStringLiteral("app")), [&] { return now; },
                                          "UTC");
        QSignalSpy answers(&controller, &NotificationController::postAnswered);
        for (const auto& step : c.steps) {
            now = step.now;
            if (step.closed) {
                controller.closed(*step.closed, true);
            } else {
                controller.update(open);
            }
        }
        // When no alert is expected this is true at once, and the pause after it is what gives a
        // wrong post the chance to show up.
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return answers.count() >= static_cast<int>(c.alerts.size()); }, 5000));
        QTest::qWait(200);
        std::vector<Posted> wanted;
        for (const auto& alert : c.alerts) {
            wanted.push_back(expected(alert));
        }
        EXPECT_EQ(posted(bus), wanted);
    }
}

TEST_F(NotificationControllerTest, AccessIsAllowedWhileAServerAnswers) {
    test::DebugLines lines;
    auto controller = make();
    QSignalSpy changes(controller.get(), &NotificationController::accessChanged);
    // The server is queried asynchronously, so the access is known only after the event loop has
    // run.
    ASSERT_TRUE(changes.wait(5000));
    EXPECT_EQ(controller->access(), NotificationController::Access::allowed);
    controller->request();
    ASSERT_TRUE(changes.wait(5000));
    // The signal came for the start and for the request, but the unchanged access is written only
    // once.
    EXPECT_EQ(lines.finish(), std::vector<std::string>{"notifications: allowed"});
}

TEST(NotificationControllerNoServerTest, KeepsRunningAndSaysSo) {
    test::PrivateBus bus;
    if (!bus.ok()) {
        GTEST_SKIP() << "dbus-daemon is not available";
    }
    test::DebugLines lines;
    AlertSettings settings;
    Instant now = at(8, 0);
    NotificationController controller([&] { return settings; }, bus.connect(QStringLiteral("app")),
                                      [&] { return now; }, "UTC");
    QSignalSpy changes(&controller, &NotificationController::accessChanged);
    QSignalSpy answers(&controller, &NotificationController::postAnswered);
    ASSERT_TRUE(changes.wait(5000));
    EXPECT_EQ(controller.access(), NotificationController::Access::notAsked);

    const Incident first = outage(at(7, 59));
    controller.update(first);
    // A post that fails is answered too, so the signal alone does not mean that the notification
    // was shown.
    ASSERT_TRUE(answers.wait(5000));

    // A server that turns up later is used by the next post.
    ASSERT_TRUE(bus.startTemplate(QStringLiteral("notification_daemon"), service));
    // A different start makes this a new outage, which is announced although the first was never
    // closed.
    const Incident second = outage(at(8, 5));
    now = at(8, 6);
    controller.update(second);
    ASSERT_TRUE(answers.wait(5000));

    const auto messages = lines.finish();
    // One line for the missing server, two for the failed first post, and two for the second. The
    // centre holds 1 at the end because the failed post is not counted.
    ASSERT_EQ(messages.size(), 5u);
    EXPECT_TRUE(messages[0].starts_with("notifications: no notification server (")) << messages[0];
    EXPECT_EQ(messages[1], "notification: " + OutageAlert::down(first).title() + " | " +
                               OutageAlert::down(first).body(false));
    EXPECT_TRUE(messages[2].starts_with("notification failed: ")) << messages[2];
    EXPECT_TRUE(messages[3].starts_with("notification: ")) << "the second outage";
    EXPECT_EQ(messages[4], "notification centre holds 1: Internet down");
}

TEST(NotificationControllerNoBusTest, OnlyWritesTheAlertLines) {
    test::DebugLines lines;
    NotificationController controller([] { return AlertSettings{}; },
                                      QDBusConnection(QStringLiteral("skelvane-no-bus")),
                                      [] { return at(10, 5); }, "UTC");
    const Incident open = outage(at(10, 0), CycleState::routerDown);
    controller.update(open);
    EXPECT_EQ(controller.access(), NotificationController::Access::notAsked);
    // No event loop runs here, so both lines must be written directly, and no failed post is
    // reported.
    EXPECT_EQ(lines.finish(), (std::vector<std::string>{
                                  "notifications: no session bus",
                                  "notification: " + OutageAlert::down(open).title() + " | " +
                                      OutageAlert::down(open).body(false),
                              }));
}

} // namespace
} // namespace skelvane
