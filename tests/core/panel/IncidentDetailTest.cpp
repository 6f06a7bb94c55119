/*
 * Checks the texts and the time range shown for a single incident. The subtitle and facts are
 * computed from the incident, the current time and a calendar, so the same incident reads
 * differently once it has an end or an end reason. The check summary is built from the counts per
 * cycle state, and the footnote from a message and a flag. Now is passed in as a fixed noon, which
 * keeps the expected clock times exact.
 */
#include "panel/IncidentDetail.h"
#include "IncidentMakers.h"

#include <gtest/gtest.h>

namespace skelvane {
namespace {

// Noon of Wednesday 12 June 2024 (UTC).
constexpr Instant noon = 1'718'193'600;

TEST(IncidentDetailTest, Checks) {
    using S = CycleState;
    struct Case {
        const char* name;
        StateCounts counts;
        const char* text;
    };
    // Larger counts come first, and equal ones follow the states' stored form and not the labels
    // shown, which is why side unknown precedes provider line. States ok and notMonitored are left
    // out of both total and list. Degraded does count as failing, so 2 + 2 + 1 makes 5. A state
    // kept with 0 still forces the list form in place of the shorter "all".
    const Case cases[] = {
        {"two kinds",
         {{S::ispDown, 4}, {S::routerDown, 3}},
         "7 failing checks: 4 provider line, 3 router"},
        {"ties by stored form",
         {{S::routerDown, 2}, {S::dnsFailure, 2}, {S::degraded, 1}},
         "5 failing checks: 2 dns, 2 router, 1 slow"},
        {"ties not by case order",
         {{S::noNetwork, 1}, {S::internetDown, 1}, {S::ispDown, 1}},
         "3 failing checks: 1 side unknown, 1 provider line, 1 this computer"},
        {"one check", {{S::degraded, 1}}, "1 failing check, all slow"},
        {"ok left out", {{S::ispDown, 5}, {S::ok, 40}}, "5 failing checks, all provider line"},
        {"this computer", {{S::noNetwork, 3}}, "3 failing checks, all this computer"},
        {"a kept state of 0 still counts as a kind",
         {{S::ispDown, 2}, {S::routerDown, 0}},
         "2 failing checks: 2 provider line, 0 router"},
        {"only ok and not monitored",
         {{S::ok, 3}, {S::notMonitored, 2}},
         "No failing checks recorded"},
        {"none", {}, "No failing checks recorded"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(IncidentDetail::checks(c.counts), c.text);
    }
}

TEST(IncidentDetailTest, FactsAndSubtitle) {
    const ZonedCalendar calendar("UTC");
    using Facts = std::vector<IncidentDetail::Fact>;
    // Open for 305 s, with the last failure 10 s ago. The subtitle measures up to now, not up to
    // that failure.
    Incident incident = test::openIncident(IncidentKind::outage, noon - 305, noon - 10);
    incident.stateCounts = {{CycleState::ispDown, 4}};
    EXPECT_EQ(IncidentDetail::subtitle(incident, noon), "Ongoing, 5 min so far");
    EXPECT_EQ(IncidentDetail::facts(incident, noon, calendar),
              (Facts{{"Started", "Today 11:54:55"},
                     {"Ended", "Still open"},
                     {"Checks", "4 failing checks, all provider line"}}));

    // From here the duration is fixed at 300 s, and Ended shows this time, 11:59:55, not the last
    // failure at 11:59:50.
    incident.end = noon - 5;
    EXPECT_EQ(IncidentDetail::subtitle(incident, noon), "5 min") << "its duration";
    EXPECT_EQ(IncidentDetail::facts(incident, noon, calendar).size(), 3u)
        << "no end reason: no How it ended row";
    incident.endReason = IncidentEnd::escalated;
    // The new row goes in at index 2, where Checks was before. Using at makes a missing row throw,
    // which fails the test, where plain indexing would read past the end.
    EXPECT_EQ(IncidentDetail::facts(incident, noon, calendar).at(2),
              (IncidentDetail::Fact{"How it ended", "Became an outage"}));
    EXPECT_EQ(IncidentDetail::facts(incident, noon, calendar).at(1),
              (IncidentDetail::Fact{"Ended", "Today 11:59:55"}));
}

TEST(IncidentDetailTest, FootnoteAndRange) {
    EXPECT_EQ(IncidentDetail::footnote("", false), "Reports show when you reported it.");
    // A successful save leaves the standing note in place, here with the working-days part that
    // the flag adds. A failure message replaces the note altogether.
    EXPECT_EQ(IncidentDetail::footnote("Saved.", true),
              "Reports show when you reported it and count full working days from then.");
    EXPECT_EQ(IncidentDetail::footnote("Could not save: disk full", true),
              "Could not save: disk full");
    const Incident past = test::closedIncident(IncidentKind::outage, noon - 600, noon - 300);
    // The range ends an hour after the later of now and the start. The incident's own end at noon
    // - 300 does not limit it.
    EXPECT_EQ(IncidentDetail::reportedRange(past, noon), TimeSpan(noon - 600, noon + 3600));
    const Incident future = test::closedIncident(IncidentKind::outage, noon + 600, noon + 900);
    EXPECT_EQ(IncidentDetail::reportedRange(future, noon), TimeSpan(noon + 600, noon + 4200))
        << "a start after now (the clock was changed): to an hour after the start";
}

} // namespace
} // namespace skelvane
