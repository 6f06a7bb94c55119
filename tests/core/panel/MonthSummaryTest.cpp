/*
 * Pins the one-line summary of outages and slowdowns over the last days. Each case builds the
 * heatmap days from its incidents and then passes those days and the same incidents to the
 * summary, so both must come from one list and one current time. The cases cover plurals, joined
 * durations and the edge of the first day.
 */
#include "panel/MonthSummary.h"

#include "panel/DayHeatmap.h"

#include <gtest/gtest.h>

namespace skelvane {
namespace {

const ZonedCalendar utc("UTC");

constexpr Instant hour = 3600;
constexpr Instant day = 24 * hour;
// Noon of 5 June 2024 (UTC).
constexpr Instant midnight = 1'717'545'600;
// 12:00 UTC on 5 June 2024, so today is a half-finished day and counts as one of the days.
constexpr Instant now = midnight + 12 * hour;

Incident incident(IncidentKind kind, Instant start, std::optional<Instant> end) {
    Incident made;
    made.kind = kind;
    made.start = start;
    // An open incident gets its start as the last failure. The 10 minutes expected of the open
    // outage can therefore come only from counting to now.
    made.lastFailing = end.value_or(start);
    made.end = end;
    return made;
}

Incident outage(Instant start, std::optional<Instant> end) {
    return incident(IncidentKind::outage, start, end);
}

Incident slowdown(Instant start, Instant end) {
    return incident(IncidentKind::slowdown, start, end);
}

TEST(MonthSummaryTest, TextOfTheDays) {
    struct Case {
        const char* name;
        int days;
        std::vector<Incident> incidents;
        std::string text;
    };
    // Down time adds up outages only: 120 + 180 s make 5 min, and the slowdown's 600 s stay out.
    // An outage from 23:00 to 01:00 touches two days but counts once, with its full 2 h. Thirty
    // days including today begin at midnight - 29 * day; an outage ending at exactly that moment
    // is outside, as is one ending a second earlier.
    const Case cases[] = {
        {"nothing", 30, {}, "No outages in 30 days"},
        {"outages and a slowdown",
         30,
         {outage(midnight - 3 * day, midnight - 3 * day + 120),
          slowdown(midnight - 2 * day, midnight - 2 * day + 600), outage(midnight, midnight + 180)},
         "2 outages, 5 min down, 1 slowdown in 30 days"},
        {"slowdowns only",
         30,
         {slowdown(midnight - day, midnight - day + 60), slowdown(midnight, midnight + 60),
          slowdown(midnight + hour, midnight + hour + 60)},
         "3 slowdowns in 30 days"},
        {"one outage",
         30,
         {outage(midnight, midnight + 3720)},
         "1 outage, 1 h 2 min down in 30 days"},
        {"an outage over midnight is one outage",
         30,
         {outage(midnight - hour, midnight + hour)},
         "1 outage, 2 h down in 30 days"},
        {"an open outage runs to now",
         30,
         {outage(now - 600, std::nullopt)},
         "1 outage, 10 min down in 30 days"},
        {"an outage before the first day",
         30,
         {outage(midnight - 31 * day, midnight - 29 * day - 1)},
         "No outages in 30 days"},
        {"an outage that ends as the first day starts",
         30,
         {outage(midnight - 29 * day - hour, midnight - 29 * day)},
         "No outages in 30 days"},
        {"one day", 1, {}, "No outages in 1 day"},
        {"29 days", 29, {outage(midnight, midnight + 60)}, "1 outage, 1 min down in 29 days"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto days = DayHeatmap::days(c.days, now, utc, {}, c.incidents);
        EXPECT_EQ(MonthSummary::text(days, c.incidents, now), c.text);
    }
}

} // namespace
} // namespace skelvane
