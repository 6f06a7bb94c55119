/*
 * Checks how ReportModel turns stored incidents and blips into incident rows, summary totals and
 * day rows. The tests fill a ReportInput, build the model, which does its work in the constructor,
 * and then read its public fields. Incident time is cut twice: first to the report period, then at
 * the local midnights inside it. Open incidents, an end that precedes its start and days changed
 * by the clocks have tests of their own.
 */
#include "report/ReportModel.h"

#include "ReportFixture.h"

#include <gtest/gtest.h>

#include <numeric>

using namespace skelvane;
using namespace skelvane::reportfixture;

namespace {

TEST(ReportModelIncidentsTest, ClipsIncidentsToThePeriodAndTheirDays) {
    ReportInput in = input(at("2026-01-05 00:00 +00"), at("2026-01-07 00:00 +00"));
    // The list is not in start order: incident 2 began at 20:00 and 1 at 23:00, and the rows come
    // back with 2 first. The edges differ: an outage that ended exactly at the start keeps a row
    // with 0 seconds, while one that starts exactly at the end is left out, so 4 of the 5 remain.
    in.incidents = {
        outage(1, at("2026-01-04 23:00 +00"),
               at("2026-01-05 01:00 +00")),                     // from the evening before
        outage(2, at("2026-01-04 20:00 +00"), in.period.start), // ended at the start
        outage(3, in.period.end, in.period.end + 600),          // starts at the end
        slowdown(4, at("2026-01-05 23:30 +00"), at("2026-01-06 00:30 +00")),
        outage(5, at("2026-01-06 10:00 +00"), at("2026-01-06 10:05 +00")),
    };
    const ReportModel model(in, settings());

    ASSERT_EQ(model.incidents.size(), 4u);
    const auto& spill = model.incidents[0];
    EXPECT_EQ(spill.id, 2);
    EXPECT_DOUBLE_EQ(spill.secondsInPeriod, 0);
    const auto& evening = model.incidents[1];
    EXPECT_EQ(evening.id, 1);
    EXPECT_DOUBLE_EQ(evening.duration, 7200);
    EXPECT_DOUBLE_EQ(evening.secondsInPeriod, 3600);
    EXPECT_EQ(model.incidents[2].kind, IncidentKind::slowdown);

    // Outages 1, 2 and 5 count, even the one with no time in the period. Downtime is the clipped
    // sum, 3600 + 0 + 300, and the longest outage is also taken after clipping, so it is 3600 and
    // not 7200.
    EXPECT_EQ(model.summary.outages, 3);
    EXPECT_DOUBLE_EQ(model.summary.downtimeSeconds, 3900);
    EXPECT_EQ(model.summary.longestOutageSeconds, 3600);
    EXPECT_EQ(model.summary.slowdowns, 1);
    EXPECT_DOUBLE_EQ(model.summary.slowdownSeconds, 3600);

    ASSERT_EQ(model.days.size(), 2u);
    EXPECT_EQ(model.days[0].day, in.period.start);
    EXPECT_DOUBLE_EQ(model.days[0].downtimeSeconds, 3600);
    EXPECT_EQ(model.days[0].outagesStarted, 0); // both started the evening before
    EXPECT_DOUBLE_EQ(model.days[0].slowdownSeconds, 1800);
    EXPECT_DOUBLE_EQ(model.days[1].downtimeSeconds, 300);
    EXPECT_EQ(model.days[1].outagesStarted, 1);
    EXPECT_DOUBLE_EQ(model.days[1].slowdownSeconds, 1800);
    // Cutting at midnight must neither lose nor double time: 3600 + 300 gives back the summary's
    // 3900.
    const double dayTotal = model.days[0].downtimeSeconds + model.days[1].downtimeSeconds;
    EXPECT_DOUBLE_EQ(dayTotal, model.summary.downtimeSeconds);
}

TEST(ReportModelIncidentsTest, CountsOutagesStartedOnTheWholeDay) {
    // The period begins at 00:30; an outage from 00:10 still started on its first day.
    ReportInput in = input(at("2026-01-05 00:30 +00"), at("2026-01-05 12:00 +00"));
    // Two rules meet here: the start is counted against the whole calendar day, but downtime
    // against the period, so 00:30 to 00:40 remains, 600 of the outage's 1800 seconds.
    in.incidents = {outage(1, at("2026-01-05 00:10 +00"), at("2026-01-05 00:40 +00"))};
    const ReportModel model(in, settings());
    ASSERT_EQ(model.days.size(), 1u);
    EXPECT_EQ(model.days[0].day, at("2026-01-05 00:00 +00"));
    EXPECT_EQ(model.days[0].outagesStarted, 1);
    EXPECT_DOUBLE_EQ(model.days[0].downtimeSeconds, 600);
    EXPECT_DOUBLE_EQ(model.days[0].monitoredSeconds, 0);
}

TEST(ReportModelIncidentsTest, TotalsOutagesByFaultInDeclaredOrder) {
    ReportInput in = input(at("2026-01-05 00:00 +00"), at("2026-01-06 00:00 +00"));
    in.incidents = {
        outage(1, at("2026-01-05 01:00 +00"), at("2026-01-05 01:10 +00"), CycleState::routerDown),
        outage(2, at("2026-01-05 02:00 +00"), at("2026-01-05 02:05 +00"), CycleState::ispDown),
        outage(3, at("2026-01-05 03:00 +00"), at("2026-01-05 03:01 +00"), CycleState::routerDown),
        slowdown(4, at("2026-01-05 04:00 +00"), at("2026-01-05 05:00 +00")),
    };
    const ReportModel model(in, settings());
    using Total = ReportModel::FaultTotal;
    // Faults follow their declared order, not time or size: provider comes first although the
    // router failed earlier and for longer. The router's two outages add up to 600 + 60 = 660
    // seconds, and the slowdown is in neither total.
    EXPECT_EQ(model.summary.byFault,
              (std::vector<Total>{{Fault::provider, 1, 300}, {Fault::router, 2, 660}}));
}

TEST(ReportModelIncidentsTest, CountsBlipsThatStartInThePeriod) {
    ReportInput in = input(at("2026-01-05 00:00 +00"), at("2026-01-06 00:00 +00"));
    // A blip belongs to the period that holds its start, with the first instant included and the
    // end excluded. The first blip reaches 10 seconds into the period and is still left out, since
    // blips are not clipped as incidents are.
    in.blips = {
        {in.period.start - 10, in.period.start + 10, 2, CycleCategory::down}, // started before
        {in.period.start, in.period.start + 10, 2, CycleCategory::down},
        {in.period.start + 100, in.period.start + 160, 6, CycleCategory::slow},
        {in.period.end, in.period.end + 10, 2, CycleCategory::down},
    };
    const ReportModel model(in, settings());
    EXPECT_EQ(model.summary.downBlips, 1);
    EXPECT_EQ(model.summary.slowBlips, 1);
}

TEST(ReportModelIncidentsTest, CountsWorkingDaysFromReportToFix) {
    // Reported on Friday 9 January 2026 at 10:00; the report is made on Thursday the 15th at
    // noon, so an open incident has had Monday to Wednesday: 3 full working days.
    const Instant reported = at("2026-01-09 10:00 +00");
    const Instant generated = at("2026-01-15 12:00 +00");
    ReportInput in = input(at("2026-01-01 00:00 +00"), at("2026-01-16 00:00 +00"), generated);
    StoredIncident open = outage(1, at("2026-01-09 08:00 +00"), at("2026-01-09 09:00 +00"));
    // Without an end the incident is open, and its working days run to the time the report is
    // generated.
    open.incident.end.reset();
    open.incident.endReason.reset();
    open.reportedAt = reported;
    struct Case {
        const char* name;
        std::optional<UKNation> nation;
        StoredIncident incident;
        std::optional<int> expected;
    };
    const auto closed = [&](std::optional<IncidentEnd> reason, const char* end) {
        StoredIncident stored = incident(2, IncidentKind::outage, at("2026-01-09 08:00 +00"),
                                         at(end), CycleState::ispDown, reason);
        stored.reportedAt = reported;
        return stored;
    };
    StoredIncident unreported = closed(IncidentEnd::recovered, "2026-01-14 00:00 +00");
    unreported.reportedAt.reset();
    // An expected nullopt means that no count applies, which is not the same as 0 days. A count
    // needs a nation, a report time, and an incident that is either open or ended in recovery. The
    // recovered case ends on Wednesday at 00:00, so Monday and Tuesday are its full days.
    const Case cases[] = {
        {"open, up to the report", UKNation::englandAndWales, open, 3},
        {"recovered, up to the fix", UKNation::englandAndWales,
         closed(IncidentEnd::recovered, "2026-01-14 00:00 +00"), 2},
        {"monitoring stopped", UKNation::englandAndWales,
         closed(IncidentEnd::monitoringStopped, "2026-01-14 00:00 +00"), std::nullopt},
        {"escalated", UKNation::scotland, closed(IncidentEnd::escalated, "2026-01-14 00:00 +00"),
         std::nullopt},
        {"no end reason", UKNation::scotland, closed(std::nullopt, "2026-01-14 00:00 +00"),
         std::nullopt},
        {"no nation", std::nullopt, open, std::nullopt},
        {"never reported", UKNation::englandAndWales, unreported, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        in.incidents = {c.incident};
        const ReportModel model(in, settings("Europe/London", c.nation));
        ASSERT_EQ(model.incidents.size(), 1u);
        EXPECT_EQ(model.incidents[0].fullWorkingDaysAfterReport, c.expected);
    }
}

TEST(ReportModelIncidentsTest, OpenIncidentRunsToItsLastFailingCheck) {
    ReportInput in = input(at("2026-01-05 00:00 +00"), at("2026-01-06 00:00 +00"));
    StoredIncident open = outage(7, at("2026-01-05 10:00 +00"), at("2026-01-05 10:00 +00"));
    open.incident.end.reset();
    open.incident.endReason = IncidentEnd::recovered; // stale; an open row shows none
    // With no end, the last failing check stands in for it: 10:00 to 10:20 gives 1200 seconds,
    // although the period runs on to midnight.
    open.incident.lastFailing = at("2026-01-05 10:20 +00");
    open.note = "Ticket 42";
    in.incidents = {open};
    const ReportModel model(in, settings());
    ASSERT_EQ(model.incidents.size(), 1u);
    const auto& row = model.incidents[0];
    EXPECT_TRUE(row.isOpen);
    EXPECT_EQ(row.end, at("2026-01-05 10:20 +00"));
    EXPECT_EQ(row.endReason, std::nullopt);
    EXPECT_DOUBLE_EQ(row.duration, 1200);
    EXPECT_EQ(row.note, "Ticket 42");
}

// An older program wrote an end before the start when the wall clock stepped back.
TEST(ReportModelIncidentsTest, AnEndBeforeTheStartCountsAsNoTime) {
    ReportInput in = input(at("2026-01-05 00:00 +00"), at("2026-01-06 00:00 +00"));
    // Taken as written, 13:13 to 12:14 would be -3540 seconds and would lower the downtime total.
    // The end is raised to the start, so the row stays in the list but adds nothing.
    in.incidents = {outage(8, at("2026-01-05 13:13 +00"), at("2026-01-05 12:14 +00"))};
    const ReportModel model(in, settings());
    ASSERT_EQ(model.incidents.size(), 1u);
    const auto& row = model.incidents[0];
    EXPECT_EQ(row.end, row.start);
    EXPECT_DOUBLE_EQ(row.duration, 0);
    EXPECT_DOUBLE_EQ(row.secondsInPeriod, 0);
    EXPECT_DOUBLE_EQ(model.summary.downtimeSeconds, 0);
}

TEST(ReportModelIncidentsTest, DayRowsFollowLocalDays) {
    struct Case {
        const char* name;
        const char* start;
        const char* end;
        std::vector<double> dayHours;
    };
    // Rows are cut at local midnights, so a day can last 23 or 25 hours. A period of zero length
    // still gets a row for the day it lies inside, but none when it sits exactly on midnight.
    const Case cases[] = {
        {"noon to noon", "2026-01-05 12:00 +00", "2026-01-06 12:00 +00", {12, 12}},
        {"spring change", "2026-03-28 00:00 +00", "2026-03-31 00:00 +01", {24, 23, 24}},
        {"autumn change", "2026-10-24 00:00 +01", "2026-10-27 00:00 +00", {24, 25, 24}},
        {"zero length at 10:00", "2026-01-05 10:00 +00", "2026-01-05 10:00 +00", {0}},
        {"zero length at midnight", "2026-01-05 00:00 +00", "2026-01-05 00:00 +00", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ReportInput in = input(at(c.start), at(c.end));
        // One span reaching a day past both ends covers the whole period, so the monitored time of
        // a day equals the part of that day inside the period.
        in.spans = {{in.period.start - 86400, in.period.end + 86400}};
        const ReportModel model(in, settings());
        std::vector<double> hours;
        for (const auto& day : model.days) {
            hours.push_back(day.monitoredSeconds / 3600);
        }
        EXPECT_EQ(hours, c.dayHours);
    }
}

} // namespace
