/*
 * Gives incidents and times to an AlertPolicy and compares the alerts it returns. update() takes
 * the incident that is open, if there is one, and may announce it; closed() takes one that has
 * ended and may announce the recovery. The two are tied by announcedStart, the start of the
 * announced outage: update() sets it, and closed() clears it when the ended incident has that
 * start. The tests pass every time, setting and zone themselves, so a night can go by between two
 * calls without waiting.
 */
#include "alerts/AlertPolicy.h"

#include <gtest/gtest.h>

namespace skelvane {
namespace {

using S = CycleState;
using Alerts = std::vector<OutageAlert>;

constexpr Instant midnightUTC = 1717545600; // Wed 5 Jun 2024 00:00 UTC

// Gives seconds since the epoch on the fixed day: at(12, 0, 20) is midnightUTC + 43,220. A time on
// the next day needs 86,400 added.
Instant at(int hour, int minute, int second = 0) {
    return midnightUTC + hour * 3600 + minute * 60 + second;
}

// The one entry in the state counts puts the whole blame on the given state.
Incident outage(Instant start, S state = S::ispDown) {
    return Incident{IncidentKind::outage, start, start + 30, {}, {}, {{state, 5}}};
}

// Takes the incident by value, so the caller's open one stays unchanged and can be used again.
Incident closedAs(Incident incident, Instant end, IncidentEnd reason) {
    incident.end = end;
    incident.endReason = reason;
    return incident;
}

class AlertPolicyTest : public testing::Test {
protected:
    // Passes settings as they are at the time of the call, so a test changes the rules between two
    // calls by assigning to the member.
    Alerts update(const std::optional<Incident>& open, Instant now) {
        return policy.update(open, now, settings, "UTC");
    }
    Alerts closed(const Incident& incident, Instant now, bool stored = true) {
        return policy.closed(incident, stored, now, settings, "UTC");
    }

    AlertPolicy policy;
    AlertSettings settings;
};

TEST_F(AlertPolicyTest, AnnouncesEachOutageOnce) {
    const Incident open = outage(at(12, 0));
    EXPECT_EQ(update(std::nullopt, at(11, 59)), Alerts{});
    EXPECT_EQ(update(open, at(12, 0, 20)), Alerts{OutageAlert::down(open)});
    EXPECT_EQ(policy.announcedStart, open.start);
    EXPECT_EQ(update(open, at(12, 0, 30)), Alerts{});
}

TEST_F(AlertPolicyTest, WaitsForTheMinimumFromTheFirstDownCycle) {
    settings.minimumMinutes = 5;
    const Incident open = outage(at(12, 0));
    // 12:04:59 is 299 seconds after the start and too early; 12:05:00 is 300, exactly the five
    // minutes, and is enough.
    EXPECT_EQ(update(open, at(12, 4, 59)), Alerts{});
    EXPECT_EQ(update(open, at(12, 5, 0)), Alerts{OutageAlert::down(open)});
}

TEST_F(AlertPolicyTest, HoldsTheAnnouncementUntilTheQuietHoursEnd) {
    // The limits are minutes of the day: 1320 is 22:00 and 420 is 07:00, so the range runs over
    // midnight.
    settings.quietHours = QuietHours(1320, 420);
    Incident open = outage(at(22, 30));
    EXPECT_EQ(update(open, at(22, 31)), Alerts{});
    // The outage is held back, not marked as announced; otherwise the update in the morning would
    // stay silent.
    EXPECT_EQ(policy.announcedStart, std::nullopt);
    // By morning the router is blamed; the alert names the side blamed when it is posted.
    open.stateCounts = {{S::ispDown, 5}, {S::routerDown, 900}};
    // 07:00:10 on the next day, ten seconds after the quiet hours end.
    const Instant morning = at(7, 0, 10) + 86400;
    const Alerts alerts = update(open, morning);
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0].title(), "Router not answering");
}

TEST_F(AlertPolicyTest, AnnouncesTheRecoveryOfAnAnnouncedOutageOnce) {
    // Both rounds use the same policy and the same start time. The second can announce again only
    // because the close in the first cleared announcedStart.
    for (const bool stored : {true, false}) {
        SCOPED_TRACE(stored ? "stored" : "not stored");
        const Incident open = outage(at(10, 0));
        ASSERT_EQ(update(open, at(10, 0, 30)).size(), 1u);
        const Incident recovered = closedAs(open, at(10, 3, 20), IncidentEnd::recovered);
        EXPECT_EQ(closed(recovered, at(10, 3, 30), stored),
                  Alerts{OutageAlert::backOnline(recovered, stored)});
        EXPECT_EQ(policy.announcedStart, std::nullopt);
        EXPECT_EQ(closed(recovered, at(10, 3, 40), stored), Alerts{});
    }
}

TEST_F(AlertPolicyTest, ForgetsWithoutAlertWhenTheEndIsNotAnnounced) {
    struct Case {
        const char* name;
        IncidentEnd reason;
        bool enabledAtClose;
        Instant closeAt;
    };
    // The quiet hours set in the loop apply to all three cases, but only 23:00 falls inside them;
    // at 10:05 the alert is held back by the end reason or by the switch.
    const Case cases[] = {
        {"monitoring stopped", IncidentEnd::monitoringStopped, true, at(10, 5)},
        {"recovered inside the quiet hours", IncidentEnd::recovered, true, at(23, 0)},
        {"notifications turned off meanwhile", IncidentEnd::recovered, false, at(10, 5)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        policy = {};
        settings = {};
        settings.quietHours = QuietHours(1320, 420);
        const Incident open = outage(at(10, 0));
        ASSERT_EQ(update(open, at(10, 1)).size(), 1u);
        // Changed between the announcement and the close, so the outage was announced while
        // notifications were still on.
        settings.enabled = c.enabledAtClose;
        const Incident ended = closedAs(open, c.closeAt, c.reason);
        EXPECT_EQ(closed(ended, c.closeAt), Alerts{});
        EXPECT_EQ(policy.announcedStart, std::nullopt);
        settings.enabled = true;
        // Notifications are on and 10:30 is outside the quiet hours, so a start still remembered
        // would let the recovered cases announce now. The recovery is dropped, not put off.
        EXPECT_EQ(closed(ended, at(10, 30)), Alerts{});
    }
}

TEST_F(AlertPolicyTest, NeverAnnouncesThese) {
    Incident slowdown = outage(at(9, 0), S::degraded);
    slowdown.kind = IncidentKind::slowdown;
    struct Case {
        const char* name;
        Incident incident;
        bool enabled;
    };
    const Case cases[] = {
        {"a slowdown", slowdown, true},
        {"an outage of this computer", outage(at(9, 0), S::noNetwork), true},
        {"notifications off", outage(at(9, 0)), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        policy = {};
        settings.enabled = c.enabled;
        // Half an hour after the start and with no minimum set, so the silence is not a matter of
        // time.
        EXPECT_EQ(update(c.incident, at(9, 30)), Alerts{});
        const Incident ended = closedAs(c.incident, at(9, 40), IncidentEnd::recovered);
        EXPECT_EQ(closed(ended, at(9, 40)), Alerts{});
        // Compares the whole policy with a new one, so these incidents may leave no state behind
        // at all.
        EXPECT_EQ(policy, AlertPolicy{});
    }
}

TEST_F(AlertPolicyTest, AShortOutageWasNeverAnnouncedSoItsEndIsNot) {
    settings.minimumMinutes = 5;
    const Incident open = outage(at(12, 0));
    EXPECT_EQ(update(open, at(12, 2)), Alerts{});
    // Closed after three of the five minutes, with no start remembered, so there is no recovery to
    // announce.
    EXPECT_EQ(closed(closedAs(open, at(12, 3), IncidentEnd::recovered), at(12, 3)), Alerts{});
}

TEST_F(AlertPolicyTest, TheCloseOfAnEarlierOutageLeavesALaterAnnouncementAlone) {
    const Incident first = outage(at(8, 0));
    const Incident second = outage(at(9, 0));
    ASSERT_EQ(update(second, at(9, 1)).size(), 1u);
    // The ended outage began at 8:00 but the announced one at 9:00. The starts differ, so no alert
    // is given and the later one stays remembered.
    EXPECT_EQ(closed(closedAs(first, at(8, 5), IncidentEnd::recovered), at(9, 2)), Alerts{});
    EXPECT_EQ(policy.announcedStart, second.start);
}

TEST_F(AlertPolicyTest, QuietHoursFollowTheGivenZone) {
    settings.quietHours = QuietHours(1320, 420);
    const Incident open = outage(at(21, 0));
    // 21:30 UTC is 22:30 in London in summer: inside there, outside in UTC.
    EXPECT_EQ(policy.update(open, at(21, 30), settings, "Europe/London"), Alerts{});
    // The call for London announced nothing and remembered nothing, so the same policy can still
    // announce the outage here.
    EXPECT_EQ(policy.update(open, at(21, 30), settings, "UTC").size(), 1u);
}

} // namespace
} // namespace skelvane
