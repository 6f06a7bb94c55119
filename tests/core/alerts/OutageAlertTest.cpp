/*
 * Pins the wording of two alerts: one for a lost connection, one for its return. Each test builds
 * an incident with withFault, hands it to OutageAlert::down or OutageAlert::backOnline, and
 * compares the title and body as whole strings, so a change of wording must be made here too. The
 * flag passed to body asks for the UK compensation advice, which a down alert adds for some states
 * and a back-online alert leaves out.
 */
#include "alerts/OutageAlert.h"

#include <gtest/gtest.h>

namespace skelvane {
namespace {

using S = CycleState;

// Starts with a blank because the tests append it straight to the body text.
const std::string ukAdvice =
    " If it stays down, report the fault to your provider: for providers in Ofcom's automatic "
    "compensation scheme, the clock starts when you report it.";

// The two times are 200 seconds apart and the incident has no end yet. Its single state is the
// only one the alert can explain, whatever the count of 4.
Incident withFault(S state, IncidentKind kind = IncidentKind::outage) {
    return Incident{kind, 36000, 36200, {}, {}, {{state, 4}}};
}

TEST(OutageAlertTest, DownTitleAndBody) {
    struct Case {
        S state;
        const char* title;
        std::string body;
        // False only for routerDown: a fault at or before the router is no matter for the
        // provider, so the advice must stay away even when it is asked for.
        bool ukAdvice;
    };
    const std::string unknownSide =
        "Your router could not be checked, so the side of the fault is unknown.";
    const Case cases[] = {
        {S::ispDown, "Internet down", "Your router is fine, the line to your provider is not.",
         true},
        {S::routerDown, "Router not answering",
         "This computer cannot reach your router. The fault is at or before the router.", false},
        {S::dnsFailure, "Website names not resolving",
         "The internet answers, but website names do not look up.", true},
        {S::noNetwork, "Internet down", unknownSide, true},
        {S::internetDown, "Internet down", unknownSide, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(toText(c.state));
        const OutageAlert alert = OutageAlert::down(withFault(c.state));
        EXPECT_EQ(alert.title(), c.title);
        EXPECT_EQ(alert.body(false), c.body);
        EXPECT_EQ(alert.body(true), c.ukAdvice ? c.body + ukAdvice : c.body);
    }
    // A slowdown whose only state is degraded has no text of its own here: it falls back to the
    // title and the unknown-side body used for noNetwork and internetDown.
    const OutageAlert slow = OutageAlert::down(withFault(S::degraded, IncidentKind::slowdown));
    EXPECT_EQ(slow.title(), "Internet down");
    EXPECT_EQ(slow.body(true), unknownSide + ukAdvice);
}

TEST(OutageAlertTest, BackOnlineTitleAndBody) {
    Incident incident = withFault(S::ispDown);
    // 200 seconds are 3 min 20 s, and the title gives whole minutes, hence "3 min".
    incident.end = incident.start + 200;
    incident.endReason = IncidentEnd::recovered;
    const std::string explanation = "Your router answered; the line to your provider did not.";
    struct Case {
        bool stored;
        std::string body;
    };
    for (const Case& c :
         {Case{true, explanation + " It is in your log."},
          // A row that could not be written (a full disk, say) is not claimed to be in the log.
          Case{false, explanation}}) {
        SCOPED_TRACE(c.stored ? "stored" : "not stored");
        const OutageAlert alert = OutageAlert::backOnline(incident, c.stored);
        EXPECT_EQ(alert.title(), "Back online after 3 min");
        EXPECT_EQ(alert.body(false), c.body);
        // Asking for the advice changes nothing once the connection is back.
        EXPECT_EQ(alert.body(true), c.body);
    }

    // Without an end the duration runs to the last failing cycle.
    incident.end.reset();
    // Replacing the state shows that the explanation is chosen from the counted states, while the
    // title still depends on the times alone.
    incident.stateCounts = {{S::dnsFailure, 9}};
    const OutageAlert open = OutageAlert::backOnline(incident, true);
    EXPECT_EQ(open.title(), "Back online after 3 min");
    EXPECT_EQ(open.body(true), "The internet answered by address, but website names did not "
                               "resolve (DNS). It is in your log.");
}

} // namespace
} // namespace skelvane
