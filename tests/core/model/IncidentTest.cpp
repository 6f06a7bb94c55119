/*
 * Checks what an incident derives from its stored data: the fault it is blamed on, its duration
 * and whether it is open. An outage takes its fault from the state counted most often, with a
 * fixed ranking for ties, while a slowdown is blamed on slowness whatever its counts say. The
 * texts of the enums and the standard rules are pinned as well.
 */
#include "model/Incident.h"
#include "model/IncidentRules.h"

#include <gtest/gtest.h>

namespace skelvane {
namespace {

using S = CycleState;

TEST(IncidentTest, FaultFromDominantState) {
    struct Case {
        const char* name;
        IncidentKind kind;
        StateCounts counts;
        Fault expected;
    };
    // Ties go to the provider, then the router, DNS and this computer, so 2 against 2 between
    // router and provider blames the provider. The ranking settles ties alone: one provider cycle
    // loses to two without a network. States such as ok are no candidates, and a count of zero is
    // treated like no count.
    const Case cases[] = {
        {"provider most",
         IncidentKind::outage,
         {{S::ispDown, 3}, {S::routerDown, 1}},
         Fault::provider},
        {"provider wins a tie with router",
         IncidentKind::outage,
         {{S::routerDown, 2}, {S::ispDown, 2}},
         Fault::provider},
        {"router wins a tie with dns",
         IncidentKind::outage,
         {{S::routerDown, 2}, {S::dnsFailure, 2}},
         Fault::router},
        {"dns wins a tie with no network",
         IncidentKind::outage,
         {{S::dnsFailure, 1}, {S::noNetwork, 1}},
         Fault::dns},
        {"internet down dominant is unknown",
         IncidentKind::outage,
         {{S::internetDown, 3}, {S::dnsFailure, 2}},
         Fault::unknown},
        {"no network", IncidentKind::outage, {{S::noNetwork, 4}}, Fault::thisMac},
        {"a larger later count wins",
         IncidentKind::outage,
         {{S::ispDown, 1}, {S::noNetwork, 2}},
         Fault::thisMac},
        {"slowdown", IncidentKind::slowdown, {{S::degraded, 7}}, Fault::slow},
        {"empty slowdown", IncidentKind::slowdown, {}, Fault::slow},
        {"empty outage", IncidentKind::outage, {}, Fault::unknown},
        {"zero count outage", IncidentKind::outage, {{S::ispDown, 0}}, Fault::unknown},
        {"zero count slowdown", IncidentKind::slowdown, {{S::ispDown, 0}}, Fault::slow},
        {"only non-candidates",
         IncidentKind::outage,
         {{S::ok, 5}, {S::notMonitored, 2}},
         Fault::unknown},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Start, last failing time and the empty end play no part in the fault; just the kind and
        // the counts vary.
        const Incident incident{c.kind, 0, 10, std::nullopt, std::nullopt, c.counts};
        EXPECT_EQ(incident.fault(), c.expected);
    }
}

TEST(IncidentTest, FaultOfEachState) {
    const std::pair<CycleState, Fault> table[] = {
        {S::ok, Fault::unknown},        {S::degraded, Fault::slow},
        {S::dnsFailure, Fault::dns},    {S::ispDown, Fault::provider},
        {S::routerDown, Fault::router}, {S::internetDown, Fault::unknown},
        {S::noNetwork, Fault::thisMac}, {S::notMonitored, Fault::unknown},
    };
    // This is the mapping for a single state, where internetDown names no culprit and so stays
    // unknown.
    for (const auto& [state, fault] : table) {
        SCOPED_TRACE(toText(state));
        EXPECT_EQ(faultFor(state), fault);
    }
}

TEST(IncidentTest, DurationFollowsLastFailingUntilClosed) {
    Incident incident{IncidentKind::outage, 100, 130, std::nullopt, std::nullopt, {}};
    EXPECT_TRUE(incident.isOpen());
    // While open, the duration runs from the start to the last failing cycle: 130 - 100 = 30.
    EXPECT_EQ(incident.duration(), 30);
    incident.end = 140;
    incident.endReason = IncidentEnd::recovered;
    // Once an end is set it takes over from the last failing cycle, giving 140 - 100 = 40.
    EXPECT_FALSE(incident.isOpen());
    EXPECT_EQ(incident.duration(), 40);
    incident.end = 40; // stored by an older program after the wall clock was set back
    // The end lies before the start, and 40 - 100 would be -60, so the duration is held at zero.
    EXPECT_EQ(incident.duration(), 0);
}

TEST(IncidentTest, LabelsAndRules) {
    EXPECT_EQ(fromText<Fault>("provider"), Fault::provider);
    EXPECT_EQ(fromText<Fault>("Provider"), std::nullopt);
    EXPECT_EQ(fromText<IncidentEnd>("monitoringStopped"), IncidentEnd::monitoringStopped);
    EXPECT_EQ(fromText<IncidentKind>("slowdown"), IncidentKind::slowdown);
    EXPECT_EQ(allCases<Fault>().size(), 6u);
    // In order: two down cycles open an outage, six degraded ones open a slowdown, and three
    // recovery cycles close an incident.
    EXPECT_EQ(IncidentRules::standard(), (IncidentRules{2, 6, 3}));
}

} // namespace
} // namespace skelvane
