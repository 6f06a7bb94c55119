/*
 * Runs sequences of cycle states through IncidentTracker and compares the events that come out of
 * each feed. Failing cycles first build up a run; a run long enough opens an incident, and one
 * that breaks off earlier is reported as a blip. An open incident closes after enough recovery
 * cycles in a row, when a slowdown escalates to an outage, or when monitoring stops. The tracker
 * keeps its state between calls, so the order and times of the steps matter. Helpers build the
 * expected events, and a printer makes mismatches readable.
 */
#include "model/IncidentTracker.h"

#include <gtest/gtest.h>

#include <ostream>

namespace skelvane {

// Readable failures for event lists.
void PrintTo(const TrackerEvent& event, std::ostream* os) {
    // Indexed by the numeric value of the event kind, so the order has to match the enum.
    static constexpr const char* kinds[] = {"opened", "closed", "blip"};
    *os << kinds[static_cast<int>(event.kind)] << "(";
    // An event carries either an incident or a blip, and the accessor for the other one gives a
    // null pointer.
    if (const Incident* i = event.incident()) {
        *os << toText(i->kind) << " start " << i->start << " lastFailing " << i->lastFailing;
        // The end reason is read without a check of its own, which relies on it being set together
        // with the end.
        if (i->end) {
            *os << " end " << *i->end << " " << toText(*i->endReason);
        }
        for (const auto& [state, count] : i->stateCounts) {
            *os << " " << toText(state) << "=" << count;
        }
    } else if (const Blip* b = event.blip()) {
        *os << b->start << ", " << b->end << ", " << b->cycles << ", " << toText(b->category);
    }
    *os << ")";
}

namespace {

using S = CycleState;
using Events = std::vector<TrackerEvent>;

// An opened incident has neither end nor end reason yet; the last failing time is that of the
// cycle which opened it.
TrackerEvent opened(IncidentKind kind, Instant start, Instant last, StateCounts counts) {
    return TrackerEvent::opened({kind, start, last, std::nullopt, std::nullopt, std::move(counts)});
}

// The last failing time and the end are separate: a recovery ends at the first good cycle, after
// the last failing one.
TrackerEvent closed(IncidentKind kind, Instant start, Instant last, Instant end, IncidentEnd reason,
                    StateCounts counts) {
    return TrackerEvent::closed({kind, start, last, end, reason, std::move(counts)});
}

// Start and end are the times of the first and last cycle of the run, so a blip of one cycle has
// the same value twice.
TrackerEvent blip(Instant start, Instant end, std::int64_t cycles, CycleCategory category) {
    return TrackerEvent::blipped({start, end, cycles, category});
}

constexpr auto outage = IncidentKind::outage;
constexpr auto slowdown = IncidentKind::slowdown;
constexpr auto down = CycleCategory::down;
constexpr auto slow = CycleCategory::slow;

struct Step {
    Instant time;
    CycleState state;
    // Left out in a step, this means that the cycle must produce no event at all, which is checked
    // like the other expectations.
    Events expected = {};
};

struct Scenario {
    const char* name;
    std::vector<Step> steps;
    IncidentRules rules = IncidentRules::standard();
};

// Degraded cycles at 0, 10, ... up to and including `last`; the slowdown opens at 50.
std::vector<Step> degradedUntil(Instant last) {
    std::vector<Step> steps;
    // The upper bound is included, so a last time of 60 gives seven cycles.
    for (Instant t = 0; t <= last; t += 10) {
        steps.push_back({t, S::degraded});
    }
    if (last >= 50) {
        // Index 5 is the cycle at 50, the sixth one. Its event starts the slowdown at 0, where the
        // run began, and not at the cycle that opened it.
        steps[5].expected = {opened(slowdown, 0, 50, {{S::degraded, 6}})};
    }
    return steps;
}

// The first list is taken by value, so it can be extended and returned without touching the
// caller's steps.
std::vector<Step> concat(std::vector<Step> a, const std::vector<Step>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST(IncidentTrackerTest, Scenarios) {
    // Under the standard rules an outage recovers through three cycles that are not down, so
    // degraded ones help to close it; a slowdown needs them free of degraded ones too. A failure
    // in between restarts the count: with failures at 10 and 40 and good cycles from 50 to 70, the
    // end is 50. Degraded cycles during an outage start no slow run, but the closing cycle does,
    // hence the slowdown from 40. An escalation ends the slowdown at the first down cycle, 80, and
    // lists the closing before the opening.
    const Scenario scenarios[] = {
        {"down blip then an outage with mixed states",
         {{0, S::ok},
          {10, S::ispDown},
          {20, S::ok, {blip(10, 10, 1, down)}},
          {30, S::ispDown},
          {40, S::ispDown, {opened(outage, 30, 40, {{S::ispDown, 2}})}},
          {50, S::routerDown},
          {60, S::ispDown},
          {70, S::ok},
          {80, S::ok},
          {90,
           S::ok,
           {closed(outage, 30, 60, 70, IncidentEnd::recovered,
                   {{S::ispDown, 3}, {S::routerDown, 1}})}}}},
        {"slowdown opens on the sixth degraded cycle and recovers",
         concat(degradedUntil(60),
                {{70, S::ok},
                 {80, S::ok},
                 {90,
                  S::ok,
                  {closed(slowdown, 0, 60, 70, IncidentEnd::recovered, {{S::degraded, 7}})}}})},
        {"escalation from slowdown to outage",
         concat(degradedUntil(50),
                {{60, S::ispDown},
                 {70, S::ok, {blip(60, 60, 1, down)}},
                 {80, S::ispDown},
                 {90,
                  S::ispDown,
                  {closed(slowdown, 0, 50, 80, IncidentEnd::escalated, {{S::degraded, 6}}),
                   opened(outage, 80, 90, {{S::ispDown, 2}})}},
                 {100, S::ok},
                 {110, S::ok},
                 {120,
                  S::ok,
                  {closed(outage, 80, 90, 100, IncidentEnd::recovered, {{S::ispDown, 2}})}}})},
        {"slow cycles close an outage",
         {{0, S::ispDown},
          {10, S::ispDown, {opened(outage, 0, 10, {{S::ispDown, 2}})}},
          {20, S::ok},
          {30, S::degraded},
          {40, S::ok, {closed(outage, 0, 10, 20, IncidentEnd::recovered, {{S::ispDown, 2}})}},
          {50, S::degraded},
          {60, S::degraded},
          {70, S::ok, {blip(50, 60, 2, slow)}}}},
        {"the closing cycle starts a slow run",
         {{0, S::ispDown},
          {10, S::ispDown, {opened(outage, 0, 10, {{S::ispDown, 2}})}},
          {20, S::degraded},
          {30, S::degraded},
          {40, S::degraded, {closed(outage, 0, 10, 20, IncidentEnd::recovered, {{S::ispDown, 2}})}},
          {50, S::degraded},
          {60, S::degraded},
          {70, S::degraded},
          {80, S::degraded},
          {90, S::degraded, {opened(slowdown, 40, 90, {{S::degraded, 6}})}}}},
        {"alternating failures come out as blips",
         {{0, S::degraded},
          {10, S::degraded},
          {20, S::ispDown, {blip(0, 10, 2, slow)}},
          {30, S::degraded, {blip(20, 20, 1, down)}},
          {40, S::ok, {blip(30, 30, 1, slow)}}}},
        {"a down cycle interrupts recovery",
         {{0, S::ispDown},
          {10, S::ispDown, {opened(outage, 0, 10, {{S::ispDown, 2}})}},
          {20, S::ok},
          {30, S::ok},
          {40, S::dnsFailure},
          {50, S::ok},
          {60, S::ok},
          {70,
           S::ok,
           {closed(outage, 0, 40, 50, IncidentEnd::recovered,
                   {{S::ispDown, 2}, {S::dnsFailure, 1}})}}}},
        {"a degraded cycle interrupts a slowdown's recovery",
         concat(degradedUntil(50),
                {{60, S::ok},
                 {70, S::ok},
                 {80, S::degraded},
                 {90, S::ok},
                 {100, S::ok},
                 {110,
                  S::ok,
                  {closed(slowdown, 0, 80, 90, IncidentEnd::recovered, {{S::degraded, 7}})}}})},
        {"not monitored closes at the last failing cycle",
         {{0, S::ispDown},
          {10, S::ispDown, {opened(outage, 0, 10, {{S::ispDown, 2}})}},
          {20, S::ok},
          {30,
           S::notMonitored,
           {closed(outage, 0, 10, 10, IncidentEnd::monitoringStopped, {{S::ispDown, 2}})}},
          {40, S::ok},
          {50, S::ok},
          {60, S::ok}}},
        {"not monitored ends a slow run as a blip",
         {{0, S::degraded}, {10, S::degraded}, {20, S::notMonitored, {blip(0, 10, 2, slow)}}}},
        {"tie between router and provider",
         {{0, S::routerDown},
          {10, S::routerDown, {opened(outage, 0, 10, {{S::routerDown, 2}})}},
          {20, S::ispDown},
          {30, S::ispDown},
          {40, S::ok},
          {50, S::ok},
          {60,
           S::ok,
           {closed(outage, 0, 30, 40, IncidentEnd::recovered,
                   {{S::routerDown, 2}, {S::ispDown, 2}})}}}},
        {"rules of one cycle",
         {{0, S::ispDown, {opened(outage, 0, 0, {{S::ispDown, 1}})}},
          {10, S::ok, {closed(outage, 0, 0, 10, IncidentEnd::recovered, {{S::ispDown, 1}})}},
          {20, S::degraded, {opened(slowdown, 20, 20, {{S::degraded, 1}})}},
          {30,
           S::ispDown,
           {closed(slowdown, 20, 20, 30, IncidentEnd::escalated, {{S::degraded, 1}}),
            opened(outage, 30, 30, {{S::ispDown, 1}})}},
          {40,
           S::degraded,
           {closed(outage, 30, 30, 40, IncidentEnd::recovered, {{S::ispDown, 1}}),
            opened(slowdown, 40, 40, {{S::degraded, 1}})}}},
         IncidentRules{1, 1, 1}},
    };
    for (const Scenario& scenario : scenarios) {
        SCOPED_TRACE(scenario.name);
        // A new tracker for each scenario, since runs and open incidents would otherwise carry
        // over.
        IncidentTracker tracker(scenario.rules);
        for (const Step& step : scenario.steps) {
            SCOPED_TRACE(testing::Message() << "at " << step.time << " " << toText(step.state));
            const Events events = tracker.feed(step.time, step.state);
            // The whole list is compared, so extra events and a wrong order fail as well as
            // missing ones.
            EXPECT_EQ(events, step.expected);
            for (const TrackerEvent& event : events) {
                if (event.kind == TrackerEvent::Kind::opened) {
                    // An opening is the last event in its step, so the tracker must now hold
                    // exactly the incident it announced.
                    EXPECT_EQ(tracker.open(), *event.incident());
                }
            }
        }
    }
}

// Further failures are not announced as events, so they can be seen just by looking at the open
// incident.
TEST(IncidentTrackerTest, OpenIncidentFollowsFailures) {
    IncidentTracker tracker;
    tracker.feed(0, S::ispDown);
    tracker.feed(10, S::ispDown);
    tracker.feed(20, S::routerDown);
    ASSERT_TRUE(tracker.open());
    // The router failure at 20 moves this time on and gets its own count, although the outage was
    // opened by provider failures.
    EXPECT_EQ(tracker.open()->lastFailing, 20);
    EXPECT_EQ(tracker.open()->stateCounts, (StateCounts{{S::ispDown, 2}, {S::routerDown, 1}}));
    tracker.feed(30, S::ok);
    EXPECT_TRUE(tracker.open()) << "one recovery cycle does not close it";
    // The good cycle at 30 must leave the last failing time alone, because the duration of an open
    // incident depends on it.
    EXPECT_EQ(tracker.open()->lastFailing, 20);
}

TEST(IncidentTrackerTest, DownCyclesDuringASlowdownDoNotCountIntoIt) {
    IncidentTracker tracker;
    for (Instant t = 0; t <= 50; t += 10) {
        tracker.feed(t, S::degraded);
    }
    // One down cycle is too few for an outage. It is held as a separate run while the slowdown
    // stays open.
    tracker.feed(60, S::ispDown);
    ASSERT_TRUE(tracker.open());
    EXPECT_EQ(tracker.open()->lastFailing, 50);
    EXPECT_EQ(tracker.open()->stateCounts, (StateCounts{{S::degraded, 6}}));
    // The next degraded cycle breaks off the down run, which is then reported as a blip of its
    // own.
    EXPECT_EQ(tracker.feed(70, S::degraded), (Events{blip(60, 60, 1, down)}));
}

// Stopping has to settle both things in progress, the open slowdown and the down run that has not
// become an outage.
TEST(IncidentTrackerTest, StopMonitoring) {
    IncidentTracker tracker;
    for (Instant t = 0; t <= 50; t += 10) {
        tracker.feed(t, S::degraded);
    }
    tracker.feed(60, S::ispDown);
    // The slowdown is closed at 50, its last failing cycle, because nothing is known about a
    // recovery. It comes before the blip, although both are reported by the same call.
    EXPECT_EQ(
        tracker.stopMonitoring(),
        (Events{closed(slowdown, 0, 50, 50, IncidentEnd::monitoringStopped, {{S::degraded, 6}}),
                blip(60, 60, 1, down)}));
    EXPECT_FALSE(tracker.open());
    // The first call left nothing in progress, so stopping again, or stopping a tracker that was
    // never fed, reports nothing.
    EXPECT_TRUE(tracker.stopMonitoring().empty()) << "twice in a row";
    EXPECT_TRUE(IncidentTracker().stopMonitoring().empty());

    // Reused after stopping: a fresh run is needed to open again.
    EXPECT_TRUE(tracker.feed(100, S::ispDown).empty());
    // The down cycle at 60 was used up by the stop. Had it been kept, the cycle at 100 would have
    // been the second and opened the outage too early.
    EXPECT_EQ(tracker.feed(110, S::ispDown).size(), 1u);
}

} // namespace
} // namespace skelvane
