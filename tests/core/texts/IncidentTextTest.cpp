#include "texts/IncidentText.h"

#include <gtest/gtest.h>

namespace skelvane {
namespace {

TEST(IncidentTextTest, FaultLabelsAndExplanations) {
    struct Case {
        Fault fault;
        const char* label;
        const char* explanation;
    };
    const Case cases[] = {
        {Fault::provider, "Provider line",
         "Your router answered; the line to your provider did not."},
        {Fault::router, "Router",
         "Your router did not answer, so the fault was at or before the router."},
        {Fault::dns, "DNS",
         "The internet answered by address, but website names did not resolve (DNS)."},
        {Fault::thisMac, "This computer",
         "This computer had no network: Wi-Fi was off or the cable was out."},
        {Fault::unknown, "Side unknown",
         "The router could not be checked, so the side of the fault is unknown."},
        {Fault::slow, "Slow", "The connection worked but was over the latency or loss limits."},
    };
    ASSERT_EQ(std::size(cases), allCases<Fault>().size());
    for (const auto& c : cases) {
        SCOPED_TRACE(toText(c.fault));
        EXPECT_EQ(label(c.fault), c.label);
        EXPECT_EQ(explanation(c.fault), c.explanation);
    }
}

TEST(IncidentTextTest, KindAndEndLabels) {
    EXPECT_EQ(label(IncidentKind::outage), "Outage");
    EXPECT_EQ(label(IncidentKind::slowdown), "Slowdown");
    EXPECT_EQ(label(IncidentEnd::recovered), "recovered");
    EXPECT_EQ(label(IncidentEnd::monitoringStopped), "monitoring stopped");
    EXPECT_EQ(label(IncidentEnd::escalated), "became an outage");
}

} // namespace
} // namespace skelvane
