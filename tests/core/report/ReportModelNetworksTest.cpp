/*
 * Checks which recorded network contexts the report lists for a period, and whether it reports a
 * tunnel. A single table gives contexts, in time order or not, with the list expected from them;
 * each case starts from a copy of the same base input and compares the model's networks and
 * tunnelActive.
 */
#include "report/ReportModel.h"

#include "ReportFixture.h"

#include <gtest/gtest.h>

using namespace skelvane;
using namespace skelvane::reportfixture;

namespace {

// Cases vary the time, SSID, public address and tunnel flag. The other fields are fixed, so they
// cannot make two contexts differ.
NetworkContext wifi(Instant time, const char* ssid, const char* publicIP = "203.0.113.7",
                    bool tunnel = false) {
    return NetworkContext{time,        "wifi",   "wlan0",    std::string(ssid),
                          "192.0.2.1", publicIP, "Fibre Co", tunnel};
}

TEST(ReportModelNetworksTest, ListsEachNetworkOnceWhereItFirstOccurs) {
    const ReportInput base = input(at("2026-01-05 00:00 +00"), at("2026-01-06 00:00 +00"));
    const Instant s = base.period.start;
    const Instant e = base.period.end;
    struct Case {
        const char* name;
        std::vector<NetworkContext> contexts;
        std::vector<NetworkContext> expected;
        bool tunnel;
    };
    // The latest context at or before the start is in force when the period opens and keeps its
    // own time: s - 10 is listed and s - 900 dropped. Home at s + 300 repeats it and adds no row,
    // so time plays no part in what makes a network the same, while the address and the tunnel do.
    // A context recorded at the end is outside.
    const Case cases[] = {
        {"none", {}, {}, false},
        {"in force at the start, and back again",
         {wifi(s + 300, "Home"), wifi(s - 10, "Home"), wifi(s - 900, "Old"), wifi(s + 100, "Cafe")},
         {wifi(s - 10, "Home"), wifi(s + 100, "Cafe")},
         false},
        {"recorded exactly at the start and at the end",
         {wifi(s, "Home"), wifi(e, "Later")},
         {wifi(s, "Home")},
         false},
        {"all after the start",
         {wifi(s + 60, "Cafe"), wifi(s + 120, "Home")},
         {wifi(s + 60, "Cafe"), wifi(s + 120, "Home")},
         false},
        {"same Wi-Fi, other address or tunnel",
         {wifi(s + 1, "Home"), wifi(s + 2, "Home", "198.51.100.9"),
          wifi(s + 3, "Home", "203.0.113.7", true)},
         {wifi(s + 1, "Home"), wifi(s + 2, "Home", "198.51.100.9"),
          wifi(s + 3, "Home", "203.0.113.7", true)},
         true},
        {"tunnel seen only on a repeat",
         {wifi(s + 1, "Home", "203.0.113.7", true), wifi(s + 2, "Cafe"),
          wifi(s + 3, "Home", "203.0.113.7", true)},
         {wifi(s + 1, "Home", "203.0.113.7", true), wifi(s + 2, "Cafe")},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ReportInput in = base;
        in.contexts = c.contexts;
        const ReportModel model(in, settings());
        EXPECT_EQ(model.networks, c.expected);
        EXPECT_EQ(model.tunnelActive, c.tunnel);
    }
}

} // namespace
