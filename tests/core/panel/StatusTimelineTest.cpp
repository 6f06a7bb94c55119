#include "panel/StatusTimeline.h"

#include "IncidentMakers.h"

#include <gtest/gtest.h>

#include <string>

namespace skelvane {
namespace {

using test::closedIncident;
using test::openIncident;

// 5 June 2024 in Europe/London, an ordinary 24-hour day: 96 slots of 15 minutes.
constexpr Instant midnight = 1'717'542'000;
const TimeSpan day(midnight, midnight + 86'400);

constexpr Instant at(int hour, int minute) {
    return midnight + hour * 3600 + minute * 60;
}

// One letter per slot: d(own), s(low), g(ood), u(nmonitored), f(uture).
std::string letters(const std::vector<PeriodState>& states) {
    std::string text;
    for (const auto state : states) {
        text += toText(state).front();
    }
    return text;
}

TEST(StatusTimelineTest, Slots) {
    const std::vector<TimeSpan> wholeMorning{{at(0, 0), at(12, 0)}};
    struct Case {
        const char* name;
        std::vector<Incident> incidents;
        std::vector<TimeSpan> spans;
        Instant now;
        int firstSlot;       // the slot the expected letters start at
        std::string letters; // slots from firstSlot on
    };
    const Case cases[] = {
        {"an outage marks its slot only, not the slots it touches",
         {closedIncident(IncidentKind::outage, at(10, 0), at(10, 15))},
         wholeMorning,
         at(12, 0),
         39,
         "gdg"},
        {"an instant-long incident marks the slot it starts",
         {closedIncident(IncidentKind::outage, at(10, 15), at(10, 15))},
         wholeMorning,
         at(12, 0),
         39,
         "ggdg"},
        {"down beats slow, slow beats good",
         {closedIncident(IncidentKind::slowdown, at(10, 5), at(10, 40)),
          closedIncident(IncidentKind::outage, at(10, 20), at(10, 25))},
         wholeMorning,
         at(12, 0),
         39,
         "gsdsg"},
        {"unmonitored outside the spans, which may come unsorted and overlapping",
         {},
         {{at(10, 30), at(10, 45)}, {at(10, 0), at(10, 20)}, {at(10, 10), at(10, 25)}},
         at(12, 0),
         39,
         "uggguu"},
        // The span starts after now inside the slot in progress, so that slot saw nothing.
        {"the slot in progress ends at now",
         {},
         {{at(10, 10), at(11, 0)}},
         at(10, 5),
         39,
         "uuffff"},
        {"an open outage runs to now",
         {openIncident(IncidentKind::outage, at(9, 0), at(9, 20))},
         wholeMorning,
         at(10, 5),
         39,
         "ddfff"},
        {"whole day future at midnight", {}, wholeMorning, midnight, 0, std::string(96, 'f')},
        {"slots past the last span stay unmonitored", {}, wholeMorning, at(13, 0), 47, "guuuuff"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto states = StatusTimeline::slots(day, 96, c.now, c.spans, c.incidents);
        ASSERT_EQ(states.size(), 96u);
        EXPECT_EQ(letters(states).substr(std::size_t(c.firstSlot), c.letters.size()), c.letters);
    }
}

TEST(StatusTimelineTest, NoSlotsForNoCountOrNoDay) {
    EXPECT_TRUE(StatusTimeline::slots(day, 0, at(12, 0), {}, {}).empty());
    EXPECT_TRUE(StatusTimeline::slots(day, -3, at(12, 0), {}, {}).empty());
    EXPECT_TRUE(StatusTimeline::slots(TimeSpan(midnight, midnight), 96, at(12, 0), {}, {}).empty());
}

TEST(StatusTimelineTest, ShortDayHasShorterSlots) {
    // 31 March 2024 in London had 23 hours: 96 slots of 862.5 s, so 22:50 BST (82,200 s after
    // midnight) already lies in slot 95, and 22:10 (79,800 s) in slot 92.
    const Instant start = 1'711'843'200;
    const TimeSpan shortDay(start, start + 23 * 3600);
    const auto states = StatusTimeline::slots(
        shortDay, 96, start + 23 * 3600, {{start, start + 23 * 3600}},
        {closedIncident(IncidentKind::outage, start + 79'800, start + 79'801),
         closedIncident(IncidentKind::outage, start + 82'200, start + 82'201)});
    EXPECT_EQ(letters(states).substr(91), "gdggd");
}

TEST(StatusTimelineTest, Intervals) {
    const Instant now = at(12, 0);
    const std::vector<Incident> incidents{
        closedIncident(IncidentKind::outage, at(8, 0), at(8, 30)),
        closedIncident(IncidentKind::slowdown, at(9, 0), at(9, 30)),
        openIncident(IncidentKind::outage, at(11, 0), at(11, 50)),
        // The clock was moved back: the last failing cycle lies after now.
        openIncident(IncidentKind::outage, at(11, 30), at(12, 20)),
    };
    EXPECT_EQ(
        StatusTimeline::intervals(incidents, IncidentKind::outage, now),
        (std::vector<TimeSpan>{{at(8, 0), at(8, 30)}, {at(11, 0), now}, {at(11, 30), at(12, 20)}}));
    EXPECT_EQ(StatusTimeline::intervals(incidents, IncidentKind::slowdown, now),
              (std::vector<TimeSpan>{{at(9, 0), at(9, 30)}}));
    // An end before the start gives an empty interval, never a negative one.
    EXPECT_EQ(
        StatusTimeline::interval(closedIncident(IncidentKind::outage, at(9, 0), at(8, 0)), now),
        TimeSpan(at(9, 0), at(9, 0)));
}

} // namespace
} // namespace skelvane
