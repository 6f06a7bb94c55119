/*
 * Checks the status glyph in two steps: its fixed texts, and its choice from the latest cycle
 * state and the incident that is open, if there is one. The text form must survive a round trip
 * through toText and fromText. In the choice, an open outage outranks the cycle state, while an
 * open slowdown matters just when the cycle itself is ok.
 */
#include "model/StatusGlyph.h"

#include <gtest/gtest.h>

namespace skelvane {
namespace {

using G = StatusGlyph;
using S = CycleState;

// The times are arbitrary, as the cases differ just in the kind of incident.
Incident openIncident(IncidentKind kind) {
    return Incident{kind, 100, 110, {}, {}, {}};
}

TEST(StatusGlyphTest, TextFormsAndDescriptions) {
    struct Case {
        G glyph;
        const char* text;
        const char* description;
    };
    const Case cases[] = {
        {G::online, "online", "Skelvane: online"},
        {G::degraded, "degraded", "Skelvane: connection degraded"},
        {G::down, "down", "Skelvane: internet down"},
        {G::notMonitoring, "notMonitoring", "Skelvane: not monitoring"},
    };
    // The loop indexes allCases with positions from this table, so the sizes must match before it
    // runs. A glyph added to the enum without a row here stops the test at this line.
    ASSERT_EQ(std::size(cases), allCases<G>().size());
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        SCOPED_TRACE(c.text);
        EXPECT_EQ(allCases<G>()[i], c.glyph); // declaration order
        EXPECT_EQ(toText(c.glyph), c.text);
        EXPECT_EQ(fromText<G>(c.text), c.glyph);
        EXPECT_EQ(accessibilityDescription(c.glyph), c.description);
    }
    EXPECT_EQ(fromText<G>("offline"), std::nullopt);
    // Matching is by exact case, so a text that differs in one capital is not read back.
    EXPECT_EQ(fromText<G>("Online"), std::nullopt);
}

TEST(StatusGlyphTest, GlyphForVerdictAndOpenIncident) {
    const std::optional<Incident> none;
    const std::optional<Incident> outage = openIncident(IncidentKind::outage);
    const std::optional<Incident> slowdown = openIncident(IncidentKind::slowdown);
    struct Case {
        const char* name;
        // Refers to one of the three optionals declared above, which therefore have to outlive the
        // table.
        const std::optional<Incident>& open;
        S state;
        G glyph;
    };
    // An outage keeps the glyph at down even when the latest cycle is ok or not monitored. A
    // slowdown turns ok into degraded, but it hides neither a pause in monitoring nor a failing
    // state: slowdown with ispDown is still down.
    const Case cases[] = {
        {"outage, ok", outage, S::ok, G::down},
        {"outage, degraded", outage, S::degraded, G::down},
        {"outage, not monitored", outage, S::notMonitored, G::down},
        {"slowdown, ok", slowdown, S::ok, G::degraded},
        {"none, ok", none, S::ok, G::online},
        {"slowdown, degraded", slowdown, S::degraded, G::degraded},
        {"none, degraded", none, S::degraded, G::degraded},
        {"slowdown, not monitored", slowdown, S::notMonitored, G::notMonitoring},
        {"none, not monitored", none, S::notMonitored, G::notMonitoring},
        {"slowdown, isp down", slowdown, S::ispDown, G::down},
        {"none, dns failure", none, S::dnsFailure, G::down},
        {"none, isp down", none, S::ispDown, G::down},
        {"none, router down", none, S::routerDown, G::down},
        {"none, internet down", none, S::internetDown, G::down},
        {"none, no network", none, S::noNetwork, G::down},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(glyphFor(c.state, c.open), c.glyph);
    }
}

} // namespace
} // namespace skelvane
