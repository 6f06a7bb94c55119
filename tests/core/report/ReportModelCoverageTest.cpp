/*
 * Checks how ReportModel turns monitored spans and events into coverage: the gaps between spans
 * are given a reason, long sleeps around 03:00 are folded into one overnight summary, and what
 * remains is listed or, if short, only counted. Some tests run the whole path through the
 * constructor, while others call reason, anchor and summariseOvernightSleep directly to pin their
 * limits. Times are written with their UTC offset, so they name one instant even where a clock
 * change repeats an hour.
 */
#include "report/ReportModel.h"

#include "ReportFixture.h"

#include <gtest/gtest.h>

using namespace skelvane;
using namespace skelvane::reportfixture;
using Kind = MonitorEvent::Kind;
using Reason = ReportModel::GapReason;
using Gap = ReportModel::Gap;

namespace {

// Monitored spans that leave exactly the given gaps in the period.
std::vector<TimeSpan> spansAround(const TimeSpan& period, const std::vector<TimeSpan>& gaps) {
    std::vector<TimeSpan> spans;
    // The cursor marks the end of the last gap, so the gaps must be in time order, apart from each
    // other and inside the period. With no gaps the result is one span over the whole period.
    Instant cursor = period.start;
    for (const TimeSpan& gap : gaps) {
        spans.emplace_back(cursor, gap.start);
        cursor = gap.end;
    }
    spans.emplace_back(cursor, period.end);
    return spans;
}

TEST(ReportModelCoverageTest, SummarisesTheWorkedExampleOfThreeNights) {
    // A winter week in London (GMT): the three nights of the worked example, one short gap and
    // one daytime gap that stays listed in its place.
    ReportInput in = input(at("2026-01-05 00:00 +00"), at("2026-01-12 00:00 +00"));
    // The order matters, because the code below refers to these by index: 0, 2 and 4 are the
    // nights, 1 lasts 30 seconds and 3 is the hour in the afternoon.
    const std::vector<TimeSpan> gaps{
        {at("2026-01-05 23:10 +00"), at("2026-01-06 06:55 +00")},
        {at("2026-01-06 12:00 +00"), at("2026-01-06 12:00:30 +00")},
        {at("2026-01-06 23:40 +00"), at("2026-01-07 07:20 +00")},
        {at("2026-01-07 14:00 +00"), at("2026-01-07 15:00 +00")},
        {at("2026-01-08 00:05 +00"), at("2026-01-08 07:05 +00")},
    };
    in.spans = spansAround(in.period, gaps);
    // Each sleep event comes 5 seconds before its gap, as the last check may precede the event or
    // follow it; the look-back before a gap must still catch it.
    for (const std::size_t night : {0u, 2u, 4u}) {
        in.events.push_back(event(gaps[night].start - 5, Kind::sleep));
    }
    in.events.push_back(event(gaps[3].start, Kind::pause));

    const ReportModel model(in, settings());
    const auto& coverage = model.coverage;
    ASSERT_TRUE(coverage.overnightSleep);
    const auto& sleep = *coverage.overnightSleep;
    EXPECT_EQ(sleep.count, 3);
    EXPECT_EQ(sleep.nights, 7);
    // Minutes count from midnight and are negative before it. The starts 23:10, 23:40 and 00:05
    // are -50, -20 and 5, with median -20; the ends 06:55, 07:20 and 07:05 are 415, 440 and 425,
    // with median 425.
    EXPECT_EQ(sleep.usualStartMinutes, -20);
    EXPECT_EQ(sleep.usualEndMinutes, 425);
    EXPECT_EQ(sleep.earliestStartMinutes, -50);
    EXPECT_EQ(sleep.latestEndMinutes, 440);
    // 7 h 45 min, 7 h 40 min and 7 h are 27900 + 27600 + 25200 seconds.
    EXPECT_DOUBLE_EQ(sleep.totalSeconds, 80700);
    // The nights have left the list because the summary speaks for them, and the 30-second gap
    // appears only in the count.
    EXPECT_EQ(coverage.listedGaps, (std::vector<Gap>{{gaps[3], Reason::paused}}));
    EXPECT_EQ(coverage.shortGapCount, 1);
    // Summarising or merely counting a gap does not make it monitored: all five are subtracted,
    // 84330 seconds out of 604800.
    const double unmonitored = 3600 + 30 + 80700;
    EXPECT_DOUBLE_EQ(coverage.monitoredSeconds, 7 * 86400 - unmonitored);
    EXPECT_DOUBLE_EQ(coverage.share, 1 - unmonitored / (7 * 86400));
}

TEST(ReportModelCoverageTest, ListsGapsOfAMinuteOrMore) {
    ReportInput in = input(at("2026-01-05 10:00 +00"), at("2026-01-05 11:00 +00"));
    // Exactly 60 seconds is listed, while 59.9 is only counted. Neither has an event, so the
    // reason stays unknown.
    const TimeSpan minute(in.period.start + 600, in.period.start + 660);
    const TimeSpan under(in.period.start + 1200, in.period.start + 1259.9);
    in.spans = spansAround(in.period, {minute, under});
    const ReportModel model(in, settings());
    EXPECT_EQ(model.coverage.listedGaps, (std::vector<Gap>{{minute, Reason::unknown}}));
    EXPECT_EQ(model.coverage.shortGapCount, 1);
    EXPECT_FALSE(model.coverage.overnightSleep);
}

TEST(ReportModelCoverageTest, ShareNeverPassesOneAndIsZeroForAnEmptyPeriod) {
    ReportInput in = input(at("2026-01-05 10:00 +00"), at("2026-01-05 11:00 +00"));
    // The two spans overlap and each runs 100 seconds past one end of the period. Added up as they
    // are they make 7400 seconds in an hour of 3600, yet the share must stop at 1.
    in.spans = {{in.period.start - 100, in.period.end}, {in.period.start, in.period.end + 100}};
    EXPECT_DOUBLE_EQ(ReportModel(in, settings()).coverage.share, 1);
    // A period of no length would mean dividing by zero; the expected share is 0, not NaN.
    in.period = TimeSpan(in.period.start, in.period.start);
    EXPECT_DOUBLE_EQ(ReportModel(in, settings()).coverage.share, 0);
}

TEST(ReportModelCoverageTest, GivesEachGapTheReasonOfItsEvents) {
    const TimeSpan gap(at("2026-01-05 10:00 +00"), at("2026-01-05 10:30 +00"));
    struct Case {
        const char* name;
        std::vector<MonitorEvent> events;
        double cycleInterval;
        Reason expected;
    };
    // In the "beats" cases the losing event is put first in the list, so a rule that took the
    // first event would fail. The look-back cases use an interval of 30 and show that 65 seconds
    // before the start still counts and 66 does not. The end is exclusive: an event at that very
    // instant does not belong to the gap.
    const Case cases[] = {
        {"no events", {}, 10, Reason::unknown},
        {"sleep beats network change",
         {event(gap.start + 60, Kind::networkChange), event(gap.start - 1, Kind::sleep)},
         10,
         Reason::asleep},
        {"wake", {event(gap.end - 1, Kind::wake)}, 10, Reason::asleep},
        {"pause beats quit",
         {event(gap.start, Kind::quit), event(gap.start, Kind::pause)},
         10,
         Reason::paused},
        {"launch", {event(gap.end - 10, Kind::launch)}, 10, Reason::appNotRunning},
        {"clock gap beats network change",
         {event(gap.start, Kind::networkChange), event(gap.start, Kind::clockGap)},
         10,
         Reason::checksStalled},
        {"network change",
         {event(gap.start + 5, Kind::networkChange)},
         10,
         Reason::switchingNetwork},
        {"resume and speed test decide nothing",
         {event(gap.start, Kind::resume), event(gap.start, Kind::speedTest)},
         10,
         Reason::unknown},
        {"look-back 65 s: pause 64 s before",
         {event(gap.start - 64, Kind::pause)},
         30,
         Reason::paused},
        {"look-back 65 s: pause 65 s before",
         {event(gap.start - 65, Kind::pause)},
         30,
         Reason::paused},
        {"look-back 65 s: pause 66 s before",
         {event(gap.start - 66, Kind::pause)},
         30,
         Reason::unknown},
        {"event at the gap's end", {event(gap.end, Kind::sleep)}, 10, Reason::unknown},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The interval goes in through the settings because the length of the look-back depends on
        // it.
        const ReportSettings s =
            settings("Europe/London", std::nullopt, std::nullopt, c.cycleInterval);
        EXPECT_EQ(ReportModel::reason(gap, c.events, s), c.expected);
    }
}

TEST(ReportModelCoverageTest, AnchorsAGapAtTheThreeOClockStrictlyInside) {
    struct Case {
        const char* name;
        const char* zone;
        const char* start;
        const char* end;
        std::optional<const char*> expected;
    };
    // A 03:00 exactly on either edge does not count. When a gap holds two of them the later one
    // wins, as in the 48-hour case, but a 03:00 repeated on one night by the clock change counts
    // only the first time.
    const Case cases[] = {
        {"overnight", "Europe/London", "2026-01-05 23:00 +00", "2026-01-06 07:00 +00",
         "2026-01-06 03:00 +00"},
        {"starts at 03:00", "Europe/London", "2026-01-06 03:00 +00", "2026-01-06 09:00 +00", {}},
        {"ends at 03:00", "Europe/London", "2026-01-05 22:00 +00", "2026-01-06 03:00 +00", {}},
        {"ends at 03:00, holds the day before's", "Europe/London", "2026-01-05 02:00 +00",
         "2026-01-06 03:00 +00", "2026-01-05 03:00 +00"},
        {"longer than a day: the later 03:00", "Europe/London", "2026-01-04 02:00 +00",
         "2026-01-06 02:00 +00", "2026-01-05 03:00 +00"},
        // Helsinki skips 03:00-04:00 in spring: the next time that exists is 04:00 (EEST).
        {"skipped 03:00", "Europe/Helsinki", "2025-03-30 02:30 +02", "2025-03-30 04:30 +03",
         "2025-03-30 04:00 +03"},
        // ... and repeats it in autumn: the first 03:00 (EEST) is the one that counts.
        {"first of a repeated 03:00", "Europe/Helsinki", "2025-10-26 02:30 +03",
         "2025-10-26 03:30 +03", "2025-10-26 03:00 +03"},
        {"only the second 03:00",
         "Europe/Helsinki",
         "2025-10-26 03:30 +03",
         "2025-10-26 03:30 +02",
         {}},
    };
    // Each case brings its own zone, since the same instants would have their 03:00 elsewhere in
    // another one.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto got =
            ReportModel::anchor(TimeSpan(at(c.start), at(c.end)), ZonedCalendar(c.zone));
        if (c.expected) {
            // The assertion must come before the dereference, as reading an empty optional is
            // undefined.
            ASSERT_TRUE(got);
            EXPECT_EQ(*got, at(*c.expected));
        } else {
            EXPECT_EQ(got, std::nullopt);
        }
    }
}

// Asleep gaps around 03:00 on successive January nights: `length` seconds, beginning `before`
// seconds ahead of 03:00.
std::vector<Gap> nights(const std::vector<std::pair<double, double>>& beforeAndLength) {
    std::vector<Gap> gaps;
    Instant three = at("2026-01-06 03:00 +00");
    for (const auto& [before, length] : beforeAndLength) {
        gaps.push_back({TimeSpan(three - before, three - before + length), Reason::asleep});
        // Adding 86400 seconds lands on 03:00 again only because London has no clock change in
        // January; a list long enough to reach the end of March would drift by an hour.
        three += 86400;
    }
    return gaps;
}

TEST(ReportModelCoverageTest, CountsOnlyAsleepGapsOfThreeToSixteenHours) {
    const TimeSpan period(at("2026-01-01 00:00 +00"), at("2026-02-01 00:00 +00"));
    const ZonedCalendar calendar("Europe/London");
    struct Case {
        const char* name;
        double length;
        Reason reason;
        bool summarised;
    };
    // Both limits are inclusive: 10800 seconds (3 hours) and 57600 (16 hours) count, one second
    // less or more does not. The paused gap has a fitting length and fails on its reason alone.
    const Case cases[] = {
        {"shortest", 10800, Reason::asleep, true},
        {"longest", 57600, Reason::asleep, true},
        {"a second too long", 57601, Reason::asleep, false},
        {"too short", 10799, Reason::asleep, false},
        {"paused, not asleep", 28800, Reason::paused, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Two good nights from 02:00 to 10:00 are fixed and the third varies. If the third is
        // refused only two candidates remain, which is too few for a summary, so one gap decides
        // the outcome.
        std::vector<Gap> gaps = nights({{3600, 28800}, {3600, 28800}, {3600, c.length}});
        // The helper marks each gap as asleep, so the reason of the last one is replaced
        // afterwards.
        gaps.back().reason = c.reason;
        const auto [summary, listed] = ReportModel::summariseOvernightSleep(gaps, period, calendar);
        EXPECT_EQ(summary.has_value(), c.summarised);
        // Without a summary every gap stays listed, candidates included.
        EXPECT_EQ(listed.size(), c.summarised ? 0u : 3u);
    }
}

TEST(ReportModelCoverageTest, RoundsUsualTimesToFiveMinutesAwayFromZero) {
    const TimeSpan period(at("2026-01-01 00:00 +00"), at("2026-02-01 00:00 +00"));
    // Before values 180, 185, 190 and 200 minutes: median 187.5, so the usual start is 7.5
    // minutes before midnight, rounded away from zero to -10.
    const auto [summary, listed] = ReportModel::summariseOvernightSleep(
        nights({{10800, 36000}, {11100, 36000}, {11400, 36000}, {12000, 36000}}), period,
        ZonedCalendar("Europe/London"));
    ASSERT_TRUE(summary);
    EXPECT_EQ(summary->usualStartMinutes, -10);
    // The longest lead is 200 minutes before 03:00, which is 23:40 or -20.
    EXPECT_EQ(summary->earliestStartMinutes, -20);
    // Nights are counted over the whole period, all 31 of January, not just the four with a gap.
    EXPECT_EQ(summary->nights, 31);
    EXPECT_TRUE(listed.empty());
}

// With no spans at all, the whole period has to come out as a single gap rather than as no gaps.
TEST(ReportModelCoverageTest, EmptyInputIsOneGapOfUnknownReason) {
    const ReportInput in = input(at("2026-01-05 10:00 +00"), at("2026-01-05 12:00 +00"));
    const ReportModel model(in, settings());
    EXPECT_DOUBLE_EQ(model.coverage.share, 0);
    EXPECT_EQ(model.coverage.listedGaps, (std::vector<Gap>{{in.period, Reason::unknown}}));
    EXPECT_EQ(model.coverage.shortGapCount, 0);

    // The same rule on a 30-second period: its one gap is under a minute, so the list stays empty
    // and only the count shows it.
    const ReportInput brief = input(in.period.start, in.period.start + 30);
    const ReportModel short_(brief, settings());
    EXPECT_TRUE(short_.coverage.listedGaps.empty());
    EXPECT_EQ(short_.coverage.shortGapCount, 1);
}

} // namespace
