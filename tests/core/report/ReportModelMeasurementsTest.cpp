/*
 * Checks the latency, loss and cycle figures that ReportModel draws from stored samples, and how
 * it groups samples into hour rows. Some tests call the static measure() on a list of samples; the
 * others build a whole model and read its hours and degradation. One sample may stand for several
 * cycles, so the tests keep apart what is counted per sample and what per cycle.
 */
#include "report/ReportModel.h"

#include "ReportFixture.h"
#include "texts/ZonedCalendar.h"

#include <gtest/gtest.h>

using namespace skelvane;
using namespace skelvane::reportfixture;
using Measurements = ReportModel::Measurements;

namespace {

StoredSample duringTest(StoredSample s) {
    s.duringSpeedTest = true;
    return s;
}

// A cycle in state ok whose pings went unanswered: three were sent per cycle, none came back, and
// there is no round-trip time. measure() counts such cycles as ICMP blocked and keeps them out of
// the loss.
StoredSample blocked(Instant t, std::int64_t cycles = 1) {
    StoredSample s = sample(t, CycleState::ok, std::nullopt, cycles);
    s.internetSent = 3 * cycles;
    s.internetReceived = 0;
    return s;
}

TEST(ReportModelMeasurementsTest, MeasuresOnlyCleanReachableCycles) {
    const Instant t = at("2026-01-05 10:00 +00");
    StoredSample lossy = sample(t, CycleState::degraded, 30);
    lossy.internetReceived = 1; // 2 of 3 lost
    lossy.routerRTTMs = 4;
    StoredSample noRouter = sample(t, CycleState::ok, 10);
    StoredSample rolled = sample(t, CycleState::ok, 20, 6);
    rolled.routerRTTMs = 2;
    StoredSample dnsDown = sample(t, CycleState::dnsFailure, 500, 2);
    dnsDown.routerRTTMs = 900;

    const Measurements m = ReportModel::measure(std::vector<StoredSample>{
        lossy,
        noRouter,
        rolled,
        dnsDown,
        duringTest(sample(t, CycleState::ok, 800, 3)),        // the test's own traffic
        duringTest(sample(t, CycleState::internetDown, 900)), // failing: not a test cycle
        blocked(t, 4),
    });
    // The cycle total takes in all seven samples, but latency comes only from lossy, noRouter and
    // rolled: 30, 10 and 20 give a median of 20. The router median is the mean of 4 and 2, since
    // noRouter has no router time and the 900 of the DNS failure is left out.
    EXPECT_EQ(m.cycles, 1 + 1 + 6 + 2 + 3 + 1 + 4);
    EXPECT_EQ(m.internetMedianMs, 20);
    EXPECT_EQ(m.internetP95Ms, 30);
    EXPECT_EQ(m.routerMedianMs, 3);
    // Pinged cycles only: 3 + 3 + 18 sent, 1 + 3 + 18 received.
    EXPECT_DOUBLE_EQ(*m.loss, 2.0 / 24);
    EXPECT_EQ(m.dnsFailureCycles, 2);
    EXPECT_EQ(m.icmpBlockedCycles, 4);
    // The sample that stands for 3 cycles counts here; the failing one does not, though it carries
    // the same flag.
    EXPECT_EQ(m.speedTestCycles, 3);
}

TEST(ReportModelMeasurementsTest, EveryPingUnansweredLeavesLatencyAndLossAbsent) {
    const Instant t = at("2026-01-05 10:00 +00");
    // Loss is absent here, not 100%: blocked cycles feed no loss figure and are counted apart, 6 +
    // 1 of them.
    const Measurements m =
        ReportModel::measure(std::vector<StoredSample>{blocked(t, 6), blocked(t + 60)});
    EXPECT_EQ(m.internetMedianMs, std::nullopt);
    EXPECT_EQ(m.internetP95Ms, std::nullopt);
    EXPECT_EQ(m.loss, std::nullopt);
    EXPECT_EQ(m.icmpBlockedCycles, 7);
    EXPECT_EQ(ReportModel::measure({}), Measurements{});
}

TEST(ReportModelMeasurementsTest, PercentileIsTheNearestRank) {
    std::vector<StoredSample> samples;
    for (int ms = 1; ms <= 20; ++ms) {
        samples.push_back(sample(0, CycleState::ok, ms));
    }
    const Measurements m = ReportModel::measure(samples);
    // The rank is 0.95 * 20 = 19, so the 19th value is taken as it is, where linear interpolation
    // would give 19.05. The median does average: with an even count it lies between the middle
    // two, 10 and 11.
    EXPECT_EQ(m.internetP95Ms, 19);
    EXPECT_EQ(m.internetMedianMs, 10.5);
}

TEST(ReportModelMeasurementsTest, HourRowsCountSamplesAndMeasureCycles) {
    ReportInput in = input(at("2026-01-05 10:00 +00"), at("2026-01-05 12:00 +00"));
    in.samples = {
        sample(at("2026-01-05 11:59:59 +00"), CycleState::ispDown, std::nullopt),
        sample(in.period.end),                          // at the end: left out
        sample(in.period.start, CycleState::ok, 20, 6), // at the start: a rolled-up minute
        sample(at("2026-01-05 10:30 +00"), CycleState::degraded, 40),
        sample(at("2026-01-05 11:00 +00"), CycleState::notMonitored, std::nullopt),
    };
    const ReportModel model(in, settings());
    using Counts = std::map<CycleCategory, int>;
    ASSERT_EQ(model.hours.size(), 2u);
    EXPECT_EQ(model.hours[0].start, in.period.start);
    // The rolled-up minute is one sample in the counts but 6 cycles in the measurements, hence 7
    // with the degraded one. Latency is not weighted by cycles: the median of 20 and 40 is 30,
    // where six votes for 20 would give 20.
    EXPECT_EQ(model.hours[0].counts, (Counts{{CycleCategory::good, 1}, {CycleCategory::slow, 1}}));
    EXPECT_EQ(model.hours[0].measurements.cycles, 7);
    EXPECT_EQ(model.hours[0].measurements.internetMedianMs, 30);
    EXPECT_EQ(model.hours[1].start, at("2026-01-05 11:00 +00"));
    EXPECT_EQ(model.hours[1].counts,
              (Counts{{CycleCategory::down, 1}, {CycleCategory::unmonitored, 1}}));
    EXPECT_EQ(model.degradation.cycles, 9);
}

TEST(ReportModelMeasurementsTest, HourRowsFollowTheLocalClock) {
    struct Case {
        const char* name;
        const char* zone;
        std::vector<const char*> samples;
        std::vector<const char*> hours;
    };
    // Kolkata is 5 hours 30 minutes ahead of UTC, so 10:10 UTC is 15:40 there and its hour began
    // at 09:30 UTC. Rows are told apart by the instant they start, not by the clock reading, which
    // keeps the two autumn hours that begin at 01:00 separate.
    const Case cases[] = {
        {"half-hour zone",
         "Asia/Kolkata",
         {"2026-01-05 10:10 +00", "2026-01-05 10:40 +00"},
         {"2026-01-05 09:30 +00", "2026-01-05 10:30 +00"}},
        // London's clocks go back at 02:00 BST: 01:00-02:00 happens twice, as two rows.
        {"repeated autumn hour",
         "Europe/London",
         {"2026-10-25 00:59 +01", "2026-10-25 01:10 +01", "2026-10-25 01:50 +01",
          "2026-10-25 01:10 +00", "2026-10-25 02:05 +00"},
         {"2026-10-25 00:00 +01", "2026-10-25 01:00 +01", "2026-10-25 01:00 +00",
          "2026-10-25 02:00 +00"}},
        // ... and forward at 01:00 GMT: 00:59 GMT and 02:00 BST are successive hours.
        {"skipped spring hour",
         "Europe/London",
         {"2026-03-29 00:59 +00", "2026-03-29 02:00 +01", "2026-03-29 02:30 +01"},
         {"2026-03-29 00:00 +00", "2026-03-29 02:00 +01"}},
        // Samples out of order are put in time order first; a gap leaves no empty hours.
        {"out of order, with a gap",
         "UTC",
         {"2026-01-05 15:20 +00", "2026-01-05 10:20 +00", "2026-01-05 10:50 +00"},
         {"2026-01-05 10:00 +00", "2026-01-05 15:00 +00"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ReportInput in = input(at("2026-01-01 00:00 +00"), at("2026-12-31 00:00 +00"));
        for (const char* time : c.samples) {
            in.samples.push_back(sample(at(time)));
        }
        const ReportModel model(in, settings(c.zone));
        std::vector<Instant> starts;
        for (const auto& hour : model.hours) {
            starts.push_back(hour.start);
        }
        std::vector<Instant> expected;
        for (const char* time : c.hours) {
            expected.push_back(at(time));
        }
        EXPECT_EQ(starts, expected);
    }
}

// Dense samples across clock changes fall into the hours the calendar gives each of them.
TEST(ReportModelMeasurementsTest, DenseHourRowsMatchTheCalendarOfEverySample) {
    const std::pair<const char*, const char*> cases[] = {
        {"Europe/London", "2026-10-24 22:00 +00"},       // clocks go back
        {"Europe/London", "2026-03-28 22:00 +00"},       // clocks go forward
        {"Australia/Lord_Howe", "2026-04-04 12:00 +00"}, // back by half an hour
        {"Australia/Lord_Howe", "2026-10-03 12:00 +00"}, // forward by half an hour
    };
    for (const auto& [zone, from] : cases) {
        SCOPED_TRACE(std::string(zone) + " " + from);
        ReportInput in = input(at(from), at(from) + 8 * 3600);
        const ZonedCalendar calendar(zone);
        std::vector<std::pair<Instant, int>> expected; // hour start, samples in it
        // Steps of 450 seconds land exactly on hours and half hours, so samples sit on the edges
        // as well as between them. Comparing with the last entry alone is enough because time only
        // moves forward here.
        for (Instant t = in.period.start; t < in.period.end; t += 7 * 60 + 30) {
            in.samples.push_back(sample(t));
            const Instant hour = calendar.startOfHour(t);
            if (expected.empty() || expected.back().first != hour) {
                expected.emplace_back(hour, 0);
            }
            ++expected.back().second;
        }
        const ReportModel model(in, settings(zone));
        std::vector<std::pair<Instant, int>> rows;
        for (const auto& hour : model.hours) {
            // at() throws when a row has no good sample, so a row without one cannot pass as a
            // count of 0.
            rows.emplace_back(hour.start, hour.counts.at(CycleCategory::good));
        }
        EXPECT_EQ(rows, expected);
    }
}

} // namespace
