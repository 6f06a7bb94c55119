/*
 * Pins the text and length that a panel row shows for one incident: its title, its subtitle and
 * its duration in seconds. Titles come from a table of incidents that differ only in kind and
 * state counts. The second test walks two stored incidents through edits, so each expectation
 * there depends on the lines above it, and the current time and calendar are passed in to keep the
 * day words fixed.
 */
#include "panel/IncidentRow.h"
#include "IncidentMakers.h"

#include <gtest/gtest.h>

namespace skelvane {
namespace {

// Noon of Wednesday 12 June 2024 (UTC).
constexpr Instant noon = 1'718'193'600;

Incident withCounts(IncidentKind kind, StateCounts counts) {
    Incident incident = test::closedIncident(kind, noon - 600, noon - 300);
    incident.stateCounts = std::move(counts);
    return incident;
}

TEST(IncidentRowTest, TitleByKindAndFaultSide) {
    struct Case {
        const char* name;
        Incident incident;
        const char* title;
    };
    // An outage takes its title from the state that was counted; internetDown names no side and
    // empty counts give no hint, so both read plain "Outage". The kind comes first: a slowdown
    // with three ispDown cycles is still "Slowdown".
    const Case cases[] = {
        {"provider", withCounts(IncidentKind::outage, {{CycleState::ispDown, 3}}),
         "Provider outage"},
        {"router", withCounts(IncidentKind::outage, {{CycleState::routerDown, 3}}),
         "Router outage"},
        {"dns", withCounts(IncidentKind::outage, {{CycleState::dnsFailure, 3}}), "DNS outage"},
        {"no network", withCounts(IncidentKind::outage, {{CycleState::noNetwork, 3}}),
         "No network on this computer"},
        {"unknown side", withCounts(IncidentKind::outage, {{CycleState::internetDown, 3}}),
         "Outage"},
        {"outage without counts", withCounts(IncidentKind::outage, {}), "Outage"},
        {"slowdown blamed on the provider",
         withCounts(IncidentKind::slowdown, {{CycleState::ispDown, 3}}), "Slowdown"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(IncidentRow::title(c.incident), c.title);
    }
}

TEST(IncidentRowTest, SubtitleAndDuration) {
    const ZonedCalendar calendar("UTC");
    // Starts at 10:55 and last failed at 11:59. The expected 3900 s run from the start to noon,
    // where counting to the last failure would give 3840.
    StoredIncident open{
        1, test::openIncident(IncidentKind::outage, noon - 3900, noon - 60), {}, {}};
    EXPECT_EQ(IncidentRow::subtitle(open, noon, calendar), "Today 10:55 · ongoing");
    EXPECT_EQ(IncidentRow::duration(open.incident, noon), 3900) << "an open one counts to now";
    // A report time only appends "reported"; the time itself is not shown.
    open.reportedAt = noon - 100;
    EXPECT_EQ(IncidentRow::subtitle(open, noon, calendar), "Today 10:55 · ongoing · reported");

    StoredIncident closed{
        2,
        test::closedIncident(IncidentKind::slowdown, noon - 86400 - 600, noon - 86400),
        noon,
        {}};
    EXPECT_EQ(IncidentRow::subtitle(closed, noon, calendar), "Yesterday 11:50 · reported");
    EXPECT_EQ(IncidentRow::duration(closed.incident, noon), 600);
    // Without an end the incident counts as open, so its length runs on to now: 86400 + 600 s, not
    // the 500 s up to the last failure set below.
    closed.incident.end.reset();
    closed.incident.lastFailing = noon - 86400 - 100;
    EXPECT_EQ(IncidentRow::duration(closed.incident, noon), 86400 + 600) << "open again";
    closed.reportedAt.reset();
    EXPECT_EQ(IncidentRow::subtitle(closed, noon, calendar), "Yesterday 11:50 · ongoing");
}

} // namespace
} // namespace skelvane
