/*
 * Fills an in-memory log with demo data for a fixed moment and reads it back through the store's
 * queries, to check the rows against the daily schedule they follow. The fixture holds one London
 * calendar, which goes to DemoData::write and also turns stored instants back into local clock
 * times, so the results do not hang on the time zone of the machine. The helpers set that
 * calendar's time anew before they read it, so the order of their calls does not matter. Each test
 * seeds a store of its own.
 */
#include "store/DemoData.h"

#include <gtest/gtest.h>

#include <unicode/gregocal.h>
#include <unicode/timezone.h>

#include <cmath>
#include <memory>

namespace skelvane {
namespace {

// Wednesday 10 April 2024 in London (summer time), so the 30 days cross the change of the clocks.
constexpr Instant noonInLondon = 1'712'746'800;
// The same Wednesday at 06:00, which is 40 minutes before the earliest time at which a day's
// monitoring starts.
constexpr Instant sixInLondon = 1'712'725'200;

// An instant as the London wall clock shows it. The month counts from 1; the weekday is ICU's
// number, from 1 for Sunday to 7 for Saturday.
struct Local {
    int year, month, day, hour, minute, second, weekday;
    // Seconds are dropped: 15:10:59 gives 910, just as 15:10:00 does.
    int minuteOfDay() const { return hour * 60 + minute; }
};

class DemoDataTest : public ::testing::Test {
protected:
    DemoDataTest() {
        UErrorCode status = U_ZERO_ERROR;
        // The calendar takes ownership of the zone, so the raw pointer needs no delete.
        calendar = std::make_unique<icu::GregorianCalendar>(
            icu::TimeZone::createTimeZone("Europe/London"), status);
        EXPECT_TRUE(U_SUCCESS(status));
    }

    // Moves the shared calendar although it is const: the constness of the unique_ptr does not
    // reach the calendar behind it.
    Local local(Instant time) const {
        UErrorCode status = U_ZERO_ERROR;
        // ICU counts in milliseconds, Instant in seconds.
        calendar->setTime(time * 1000, status);
        // UCAL_MONTH counts from 0, so April comes as 3 and is stored as 4.
        return {calendar->get(UCAL_YEAR, status),       calendar->get(UCAL_MONTH, status) + 1,
                calendar->get(UCAL_DATE, status),       calendar->get(UCAL_HOUR_OF_DAY, status),
                calendar->get(UCAL_MINUTE, status),     calendar->get(UCAL_SECOND, status),
                calendar->get(UCAL_DAY_OF_WEEK, status)};
    }

    // Local midnight `days` before the day of `now` (no midnight is skipped in London).
    Instant dayStart(Instant now, int days) const {
        UErrorCode status = U_ZERO_ERROR;
        calendar->setTime(now * 1000, status);
        // Moves by calendar dates, not by 86,400 s, so a change of the clocks on the way does no
        // harm: 10 days back from 10 April gives 31 March 00:00, where taking 864,000 s from the
        // local midnight of 10 April would give 23:00 on 30 March. A negative `days` goes forward.
        calendar->add(UCAL_DATE, -days, status);
        calendar->set(UCAL_HOUR_OF_DAY, 0);
        calendar->set(UCAL_MINUTE, 0);
        calendar->set(UCAL_SECOND, 0);
        // The time of day is cleared down to the millisecond, as a field left out would keep its
        // value from `now`.
        calendar->set(UCAL_MILLISECOND, 0);
        return calendar->getTime(status) / 1000;
    }

    // The end is the next local midnight, so 31 March, when the clocks change, lasts 23 hours. For
    // `days` = 0 the second call gets -1 and returns tomorrow's midnight.
    TimeSpan dayOf(Instant now, int days) const {
        return TimeSpan(dayStart(now, days), dayStart(now, days - 1));
    }

    // The caller owns the new store, and no rows carry over from another call.
    std::unique_ptr<LogStore> seeded(Instant now) const {
        auto store = LogStore::inMemory();
        DemoData::write(*store, now, *calendar);
        return store;
    }

    std::unique_ptr<icu::Calendar> calendar;
    // Runs from 1970 to far past both values of `now`, so a query over it leaves out none of the
    // demo rows.
    const TimeSpan everything{0, 4'000'000'000};
};

TEST_F(DemoDataTest, SpansFollowTheDaysAndWeekdays) {
    const auto store = seeded(noonInLondon);
    const auto spans = store->spans(everything);
    ASSERT_EQ(spans.size(), 30u); // 29 days with monitoring, one of them interrupted
    for (const TimeSpan& span : spans) {
        const Local start = local(span.start);
        const Local end = local(span.end);
        SCOPED_TRACE(std::to_string(start.month) + "-" + std::to_string(start.day));
        if (start.minuteOfDay() == 16 * 60 + 25) {
            continue; // the second span of the interrupted day
        }
        EXPECT_GE(start.minuteOfDay(), 6 * 60 + 40);
        EXPECT_LE(start.minuteOfDay(), 7 * 60 + 20);
        if (span.end == noonInLondon || end.minuteOfDay() == 15 * 60 + 10) {
            continue; // today, cut off at now; the first span of the interrupted day
        }
        // The weekday is that of the start, so a Friday span that ends at 00:20 on Saturday is
        // still judged as Friday's.
        if (start.weekday == 6 || start.weekday == 7) { // Friday, Saturday
            // An end past midnight counts on from 24:00, which keeps the range in one piece: 00:20
            // becomes 20 + 1440 = 1460, between 1435 (23:55) and 1485 (00:45).
            const int late = end.day == start.day ? end.minuteOfDay() : end.minuteOfDay() + 1440;
            EXPECT_GE(late, 23 * 60 + 55);
            EXPECT_LE(late, 24 * 60 + 45);
        } else {
            EXPECT_EQ(end.day, start.day);
            EXPECT_GE(end.minuteOfDay(), 23 * 60 + 5);
            EXPECT_LE(end.minuteOfDay(), 23 * 60 + 55);
        }
    }
    EXPECT_EQ(spans.back().end, noonInLondon);
    // Thursday 28 March, the one day without monitoring. Its samples are asked for from midnight,
    // its spans and events from 03:00.
    const TimeSpan thirteenDaysAgo = dayOf(noonInLondon, 13);
    EXPECT_TRUE(
        store->spans(TimeSpan(thirteenDaysAgo.start + 3 * 3600, thirteenDaysAgo.end)).empty());
    EXPECT_TRUE(store->samples(thirteenDaysAgo).empty());
    EXPECT_TRUE(
        store->events(TimeSpan(thirteenDaysAgo.start + 3 * 3600, thirteenDaysAgo.end)).empty());
}

TEST_F(DemoDataTest, EventsAroundTheSpans) {
    const auto store = seeded(noonInLondon);
    const auto events = store->events(everything);
    int wakes = 0, sleeps = 0;
    for (const MonitorEvent& event : events) {
        EXPECT_EQ(event.detail, std::nullopt);
        // A comparison adds 1 when it holds; quit and launch events count for neither sum.
        wakes += event.kind == MonitorEvent::Kind::wake;
        sleeps += event.kind == MonitorEvent::Kind::sleep;
        EXPECT_LT(event.time, noonInLondon);
    }
    // One for each day with monitoring: the second span of the interrupted day opens with a launch
    // instead of a wake.
    EXPECT_EQ(wakes, 29);
    EXPECT_EQ(sleeps, 28); // not after today's span, which ends at now

    // From 03:00, after the sleep of the night before.
    const TimeSpan fourDaysAgoDay = dayOf(noonInLondon, 4);
    const auto fourDaysAgo =
        store->events(TimeSpan(fourDaysAgoDay.start + 3 * 3600, fourDaysAgoDay.end));
    // The kind with the local second of the day, so 16:24:57 is compared as 59,097.
    std::vector<std::pair<MonitorEvent::Kind, int>> seen;
    for (const MonitorEvent& event : fourDaysAgo) {
        const Local at = local(event.time);
        seen.emplace_back(event.kind, at.minuteOfDay() * 60 + at.second);
    }
    ASSERT_EQ(seen.size(), 3u); // wake, quit, launch; its sleep falls after midnight (Saturday)
    EXPECT_EQ(seen[0].first, MonitorEvent::Kind::wake);
    EXPECT_EQ(seen[1], std::pair(MonitorEvent::Kind::quit, (15 * 60 + 10) * 60));
    // The launch comes three seconds before the span that starts at 16:25.
    EXPECT_EQ(seen[2], std::pair(MonitorEvent::Kind::launch, (16 * 60 + 24) * 60 + 57));
    // This day is Saturday 6 April. Friday's span may run until 00:45 and could count as a third
    // one here if the query began at midnight.
    const auto spans = store->spans(TimeSpan(fourDaysAgoDay.start + 3 * 3600, fourDaysAgoDay.end));
    ASSERT_EQ(spans.size(), 2u);
    EXPECT_EQ(local(spans[0].end).minuteOfDay(), 15 * 60 + 10);
    EXPECT_EQ(local(spans[1].start).minuteOfDay(), 16 * 60 + 25);
}

TEST_F(DemoDataTest, SamplesEveryTenMinutesOfAHealthyLine) {
    const auto store = seeded(noonInLondon);
    std::size_t expected = 0;
    for (const TimeSpan& span : store->spans(everything)) {
        // The first sample comes 30 s into the span, the others every 600 s while before its end.
        // A span of 3,630 s gives 3,600 / 600 = 6, at 30, 630 and so on up to 3,030; the next
        // would fall on the end itself and does not count.
        expected += static_cast<std::size_t>(std::ceil((span.duration() - 30) / 600));
        const auto inSpan = store->samples(span);
        ASSERT_FALSE(inSpan.empty());
        EXPECT_EQ(inSpan.front().time, span.start + 30);
    }
    const auto samples = store->samples(everything);
    // The sum over the spans against the count over the whole time, so a sample outside the spans
    // would show as a surplus.
    EXPECT_EQ(samples.size(), expected);
    for (const StoredSample& sample : samples) {
        // Only a rare cycle that lost two of its three echoes is judged slow.
        const CycleState expected =
            sample.internetReceived >= 2 ? CycleState::ok : CycleState::degraded;
        EXPECT_EQ(sample.state, expected) << sample.time;
        EXPECT_EQ(sample.internetSent, 3);
        // Guards the two dereferences below.
        ASSERT_TRUE(sample.routerRTTMs);
        EXPECT_GE(*sample.routerRTTMs, 2);
        EXPECT_LT(*sample.routerRTTMs, 6);
        EXPECT_FALSE(sample.dnsFailed);
    }
}

TEST_F(DemoDataTest, IncidentsSpeedTestsAndContext) {
    const auto store = seeded(noonInLondon);
    const auto incidents = store->incidents(everything);
    // Ends the test on a wrong number, since the code below uses indexes up to 9.
    ASSERT_EQ(incidents.size(), 10u);
    int slowdowns = 0;
    for (std::size_t i = 0; i < incidents.size(); ++i) {
        const Incident& incident = incidents[i].incident;
        // Paired by position, so items() must list the incidents in the order in which the store
        // returns them.
        const DemoData::Item& item = DemoData::items()[i];
        SCOPED_TRACE(item.daysBack);
        const Local start = local(incident.start);
        EXPECT_EQ(start.minuteOfDay(), item.hour * 60 + item.minute);
        // The minute of the day would also fit on a wrong date, so one second from the start must
        // overlap the day that daysBack names.
        EXPECT_TRUE(dayOf(noonInLondon, item.daysBack)
                        .clipped(TimeSpan(incident.start, incident.start + 1)));
        EXPECT_EQ(incident.end, incident.start + item.minutes * 60);
        EXPECT_EQ(incident.lastFailing, *incident.end - 2);
        EXPECT_EQ(incident.endReason, IncidentEnd::recovered);
        slowdowns += incident.kind == IncidentKind::slowdown;
    }
    EXPECT_EQ(slowdowns, 2);
    EXPECT_EQ(incidents[9].incident.stateCounts, (StateCounts{{CycleState::internetDown, 45}}));
    EXPECT_EQ(incidents[3].incident.stateCounts, (StateCounts{{CycleState::routerDown, 60}}));
    EXPECT_EQ(incidents[1].reportedAt, incidents[1].incident.start + 12 * 60);
    EXPECT_EQ(incidents[1].note, std::nullopt);
    EXPECT_EQ(incidents[6].reportedAt, incidents[6].incident.start + 20 * 60);
    EXPECT_EQ(incidents[6].note, "Fault reference DEMO-1042");
    // The eight besides 1 and 6, which were checked above to carry a report.
    for (std::size_t i : {0, 2, 3, 4, 5, 7, 8, 9}) {
        EXPECT_EQ(incidents[i].reportedAt, std::nullopt);
    }

    const auto tests = store->speedTests(everything);
    ASSERT_EQ(tests.size(), 3u);
    EXPECT_EQ(tests[0].result, (SpeedTestResult{148e6, 31e6, 14.0, 900.0, std::string("en0")}));
    EXPECT_EQ(local(tests[1].time).minuteOfDay(), 12 * 60 + 30);
    EXPECT_TRUE(dayOf(noonInLondon, 9).clipped(TimeSpan(tests[1].time, tests[1].time + 1)));

    const auto contexts = store->contexts(everything);
    ASSERT_EQ(contexts.size(), 1u);
    // 29 days back is 12 March, the first of the 30 days. The clocks do not change on it, so
    // midnight plus 7 hours is 07:00 local time.
    EXPECT_EQ(contexts[0],
              (NetworkContext{dayStart(noonInLondon, 29) + 7 * 3600, "wifi", "en0", "Home Wi-Fi",
                              "192.168.1.1", std::nullopt, std::nullopt, false}));
}

TEST_F(DemoDataTest, EarlyMorningRunHasNothingToday) {
    const auto store = seeded(sixInLondon);
    const TimeSpan today = dayOf(sixInLondon, 0);
    EXPECT_TRUE(store->spans(TimeSpan(today.start + 3 * 3600, today.end)).empty());
    // Asked for from midnight: the day before is a Tuesday, whose span ends by 23:55, so no late
    // samples spill over.
    EXPECT_TRUE(store->samples(today).empty());
    EXPECT_TRUE(store->events(TimeSpan(today.start + 3 * 3600, today.end)).empty());
    const auto incidents = store->incidents(dayOf(sixInLondon, 1));
    ASSERT_FALSE(incidents.empty());
    EXPECT_EQ(local(incidents.back().incident.start).minuteOfDay(), 7 * 60 + 50);
}

// Two stores filled separately must agree row for row, so whatever varies from day to day has to
// follow from `now` and not from something that differs between runs.
TEST_F(DemoDataTest, SameNowWritesTheSameRows) {
    const auto first = seeded(noonInLondon);
    const auto second = seeded(noonInLondon);
    EXPECT_EQ(first->samples(everything), second->samples(everything));
    EXPECT_EQ(first->spans(everything), second->spans(everything));
    EXPECT_EQ(first->events(everything), second->events(everything));
    EXPECT_EQ(first->incidents(everything), second->incidents(everything));
}

} // namespace
} // namespace skelvane
