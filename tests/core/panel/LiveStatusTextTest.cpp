/*
 * Pins the headline, detail and tone that the panel shows for a live reading, and the line of
 * figures used as the detail while online or slow. The first table sets the reading's state
 * against an open incident and the paused flag, to fix which of them wins. The second covers
 * cycles that were not monitored, and the third the wording and rounding of the figures. The
 * current time is a constant passed to the call, so the "for 1 min" texts do not depend on the
 * clock.
 */
#include "panel/LiveStatusText.h"

#include <gtest/gtest.h>

namespace skelvane {
namespace {

using Tone = LiveStatusText::Tone;

// 14:00 UTC on 5 June 2024. Only differences from it matter here.
constexpr Instant now = 1'717'596'000;

// The end stays unset, which is what makes the incident open. The last failure lies 10 s before
// now, so a start must be earlier than that to be plausible.
Incident openIncident(IncidentKind kind, Instant start) {
    Incident incident;
    incident.kind = kind;
    incident.start = start;
    incident.lastFailing = now - 10;
    return incident;
}

// Every state gets the same good figures, even those where the line is down. A status that shows
// other text therefore does so because of its state, not for want of numbers.
LiveReading reading(std::optional<CycleState> state,
                    std::optional<Suppression> suppression = std::nullopt) {
    return {.state = state,
            .suppression = suppression,
            .routerMs = 3.2,
            .internetMs = 18,
            .internetLoss = 0,
            .routerChecked = true};
}

// Text for 3.2 ms, 18 ms and a loss of exactly 0, the values that reading() fills in. The online
// and slow cases and the first case of Numbers share it, so the three must change together.
constexpr const char* figures = "Router 3.2 ms, internet 18 ms, no loss";

TEST(LiveStatusTextTest, Make) {
    // 75 s before now, which the headlines give as "1 min" with the seconds dropped.
    const auto outage = openIncident(IncidentKind::outage, now - 75);
    const auto slowdown = openIncident(IncidentKind::slowdown, now - 600);
    struct Case {
        const char* name;
        LiveReading reading;
        std::optional<Incident> open;
        bool paused;
        LiveStatusText status;
    };
    // The paused flag beats everything, and a reading without a state means that no cycle has run
    // yet. An open outage turns an ok state into "Recovering" with the down tone, since the outage
    // is not closed yet, but it leaves a degraded state at "Slow". For the failing states it only
    // adds "for 1 min" to the headline, and the detail stays the same. An open slowdown changes
    // nothing, and a cycle that was not monitored hides even an open outage.
    const Case cases[] = {
        {"before the first cycle",
         reading(std::nullopt),
         std::nullopt,
         false,
         {"Starting", "The first check runs in a few seconds.", Tone::idle}},
        {"paused beats an open outage",
         reading(CycleState::ispDown),
         outage,
         true,
         {"Paused", "Monitoring is paused. Nothing is logged until you resume.", Tone::idle}},
        {"online", reading(CycleState::ok), std::nullopt, false, {"Online", figures, Tone::good}},
        {"an open slowdown is ignored",
         reading(CycleState::ok),
         slowdown,
         false,
         {"Online", figures, Tone::good}},
        {"recovering from an open outage",
         reading(CycleState::ok),
         outage,
         false,
         {"Recovering, down 1 min",
          "The connection is answering again. The outage closes after three good checks in a "
          "row.",
          Tone::down}},
        {"slow", reading(CycleState::degraded), std::nullopt, false, {"Slow", figures, Tone::slow}},
        {"slow during an outage",
         reading(CycleState::degraded),
         outage,
         false,
         {"Slow", figures, Tone::slow}},
        {"names",
         reading(CycleState::dnsFailure),
         std::nullopt,
         false,
         {"Names not resolving",
          "The internet answers by address, but website names do not look up (DNS).", Tone::down}},
        {"names during an outage",
         reading(CycleState::dnsFailure),
         outage,
         false,
         {"Names not resolving for 1 min",
          "The internet answers by address, but website names do not look up (DNS).", Tone::down}},
        {"provider",
         reading(CycleState::ispDown),
         std::nullopt,
         false,
         {"Internet down", "Your router answers. The line to your provider does not.", Tone::down}},
        {"provider during an outage",
         reading(CycleState::ispDown),
         outage,
         false,
         {"Internet down for 1 min", "Your router answers. The line to your provider does not.",
          Tone::down}},
        {"router",
         reading(CycleState::routerDown),
         outage,
         false,
         {"Router not answering for 1 min",
          "This computer cannot reach your router, so the fault is at or before the router.",
          Tone::down}},
        {"side unknown",
         reading(CycleState::internetDown),
         std::nullopt,
         false,
         {"Internet down", "The router could not be checked, so the side of the fault is unknown.",
          Tone::down}},
        {"no network",
         reading(CycleState::noNetwork),
         outage,
         false,
         {"No network for 1 min", "Wi-Fi is off or the cable is out on this computer.",
          Tone::down}},
        {"not monitored during an outage",
         reading(CycleState::notMonitored, Suppression::asleep),
         outage,
         false,
         {"Asleep", "This computer is asleep, so nothing is checked.", Tone::idle}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(LiveStatusText::make(c.reading, c.open, c.paused, now), c.status);
    }
}

// For a state of notMonitored the suppression alone picks the text, and the tone is idle
// throughout. The paused argument is false here, yet Suppression::paused gives the same words as
// that flag does. A missing suppression falls back to the text for clockGap.
TEST(LiveStatusTextTest, NotMonitoredBySuppression) {
    struct Case {
        std::optional<Suppression> suppression;
        const char* headline;
        const char* detail;
    };
    const Case cases[] = {
        {Suppression::paused, "Paused",
         "Monitoring is paused. Nothing is logged until you resume."},
        {Suppression::asleep, "Asleep", "This computer is asleep, so nothing is checked."},
        {Suppression::waking, "Waking up",
         "Checks resume a minute after wake, so sleep never counts as an outage."},
        {Suppression::switchingNetwork, "Switching networks",
         "Checks resume 15 seconds after a network change."},
        {Suppression::clockGap, "Catching up",
         "The last check ran late, so that gap is not counted either way."},
        {Suppression::speedTest, "Speed test running",
         "Checks pause while the test loads the line."},
        {std::nullopt, "Catching up",
         "The last check ran late, so that gap is not counted either way."},
    };
    for (const auto& c : cases) {
        // The headline serves as the case name. "Catching up" occurs twice, so a failure there
        // needs the printed values to tell clockGap from no suppression.
        SCOPED_TRACE(c.headline);
        EXPECT_EQ(LiveStatusText::make(reading(CycleState::notMonitored, c.suppression),
                                       std::nullopt, false, now),
                  (LiveStatusText{c.headline, c.detail, Tone::idle}));
    }
}

TEST(LiveStatusTextTest, Numbers) {
    struct Case {
        const char* name;
        LiveReading reading;
        const char* text;
    };
    // Times below 10 keep one decimal unless it is zero: 3.2 stays, 9.96 becomes 10 and 0.04
    // becomes 0. Above that they are whole, with halves rounded up, so 12.5 gives 13. Loss is a
    // fraction shown in whole percent: 0.125 is 12.5% and gives 13%, while 0.004 gives "0% loss",
    // because "no loss" is kept for exactly 0. A part without a value is left out, and an answer
    // over HTTPS drops the loss part even at a loss of 1.
    const Case cases[] = {
        {"all figures", {.routerMs = 3.2, .internetMs = 18, .internetLoss = 0}, figures},
        {"router silent, HTTPS only: no loss part",
         {.internetLoss = 1, .httpsOnly = true, .routerChecked = true},
         "Router no reply, internet answers over HTTPS"},
        {"router not checked, some loss",
         {.internetMs = 24, .internetLoss = 0.03, .routerChecked = false},
         "Router not checked, internet 24 ms, 3% loss"},
        {"a little loss is not none",
         {.routerMs = 9.96, .internetMs = 12.5, .internetLoss = 0.004},
         "Router 10 ms, internet 13 ms, 0% loss"},
        {"half a percent rounds up",
         {.routerMs = 0.04, .internetLoss = 0.125},
         "Router 0 ms, 13% loss"},
        {"no echoes sent: no loss part", {.routerMs = 2}, "Router 2 ms"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(LiveStatusText::numbers(c.reading), c.text);
    }
}

} // namespace
} // namespace skelvane
