/*
 * Chooses the panel's headline, detail and tone by a fixed order of tests in make(): paused, no
 * state yet, failing states, then ok, degraded and not monitored. The failing states take their
 * words from failureText(), the unmonitored ones from notMonitored(), and the working ones show
 * the figures that numbers() joins. An open outage changes the text of failing and ok states but
 * not of the others. Nothing is stored between calls.
 */
#include "panel/LiveStatusText.h"

#include "texts/DurationText.h"
#include "texts/JoinedText.h"
#include "texts/MillisecondsText.h"

#include <cmath>
#include <vector>

namespace skelvane {

namespace {

using Tone = LiveStatusText::Tone;

constexpr const char* pausedDetail = "Monitoring is paused. Nothing is logged until you resume.";
// Shared by three returns of notMonitored(): no suppression given, a clock gap, and the fallback
// after its switch.
constexpr const char* lateDetail =
    "The last check ran late, so that gap is not counted either way.";

// A failing state's headline and the present-tense sentence on its side of the fault.
struct FailureText {
    // Both pointers refer to string literals, which live as long as the program, so the struct can
    // be copied freely.
    const char* headline;
    const char* detail;
};

// An absent result means the state is not a failure; make() relies on that to go on to its later
// tests.
std::optional<FailureText> failureText(CycleState state) {
    switch (state) {
    case CycleState::dnsFailure:
        return FailureText{
            "Names not resolving",
            "The internet answers by address, but website names do not look up (DNS)."};
    case CycleState::ispDown:
        return FailureText{"Internet down",
                           "Your router answers. The line to your provider does not."};
    case CycleState::routerDown:
        return FailureText{
            "Router not answering",
            "This computer cannot reach your router, so the fault is at or before the router."};
    case CycleState::internetDown:
        return FailureText{"Internet down",
                           "The router could not be checked, so the side of the fault is unknown."};
    case CycleState::noNetwork:
        return FailureText{"No network", "Wi-Fi is off or the cable is out on this computer."};
    case CycleState::ok:
    case CycleState::degraded:
    case CycleState::notMonitored:
        break;
    }
    return std::nullopt;
}

// Why nothing was checked in the last cycle.
LiveStatusText notMonitored(std::optional<Suppression> suppression) {
    if (!suppression) {
        return {"Catching up", lateDetail, Tone::idle};
    }
    switch (*suppression) {
    case Suppression::paused:
        return {"Paused", pausedDetail, Tone::idle};
    case Suppression::asleep:
        return {"Asleep", "This computer is asleep, so nothing is checked.", Tone::idle};
    case Suppression::waking:
        return {"Waking up",
                "Checks resume a minute after wake, so sleep never counts as an outage.",
                Tone::idle};
    case Suppression::switchingNetwork:
        return {"Switching networks", "Checks resume 15 seconds after a network change.",
                Tone::idle};
    case Suppression::clockGap:
        return {"Catching up", lateDetail, Tone::idle};
    case Suppression::speedTest:
        return {"Speed test running", "Checks pause while the test loads the line.", Tone::idle};
    }
    // Reached if the value matches none of the cases above; the function still has to return a
    // text.
    return {"Catching up", lateDetail, Tone::idle};
}

} // namespace

LiveStatusText LiveStatusText::starting() {
    return {"Starting", "The first check runs in a few seconds.", Tone::idle};
}

LiveStatusText LiveStatusText::make(const LiveReading& reading,
                                    const std::optional<Incident>& openIncident, bool paused,
                                    Instant now) {
    // Comes first so that a reading left from before the pause, even a failing one, is not shown
    // as current.
    if (paused) {
        return {"Paused", pausedDetail, Tone::idle};
    }
    std::optional<std::string> down; // how long the open outage has lasted
    // An open slowdown leaves `down` absent, so an ok state then reads "Online" and not
    // "Recovering".
    if (openIncident && openIncident->kind == IncidentKind::outage) {
        down = DurationText::format(now - openIncident->start);
    }
    if (!reading.state) {
        return starting();
    }
    const CycleState state = *reading.state;
    // Has to follow the check for an absent state, since it works on the dereferenced value. With
    // an outage open for 5 minutes the headline becomes "Internet down for" and that time; without
    // one, as before an incident has been opened, it stands alone.
    if (const auto failure = failureText(state)) {
        std::string headline = failure->headline;
        if (down) {
            headline += " for " + *down;
        }
        return {headline, failure->detail, Tone::down};
    }
    // One good check does not end an outage: while the incident is still open the tone stays down.
    // This test must precede the plain ok test, which would otherwise show "Online".
    if (state == CycleState::ok && down) {
        return {"Recovering, down " + *down,
                "The connection is answering again. The outage closes after three good checks in "
                "a row.",
                Tone::down};
    }
    if (state == CycleState::ok) {
        return {"Online", numbers(reading), Tone::good};
    }
    if (state == CycleState::degraded) {
        return {"Slow", numbers(reading), Tone::slow};
    }
    // Of the states named in failureText() and above, notMonitored is the one left here.
    return notMonitored(reading.suppression);
}

std::string LiveStatusText::numbers(const LiveReading& reading) {
    std::vector<std::string> parts;
    if (reading.routerMs) {
        parts.push_back("Router " + MillisecondsText::format(*reading.routerMs));
    } else {
        // Without a median the two cases differ: the router was probed and gave no time, or it was
        // not probed at all.
        parts.push_back(reading.routerChecked ? "Router no reply" : "Router not checked");
    }
    // Returns before the echo figures: no target answered an echo here, so a loss figure beside
    // "internet answers" would seem to contradict it.
    if (reading.httpsOnly) {
        parts.push_back("internet answers over HTTPS");
        return joinedText(parts, ", ");
    }
    if (reading.internetMs) {
        parts.push_back("internet " + MillisecondsText::format(*reading.internetMs));
    }
    if (reading.internetLoss) {
        if (*reading.internetLoss <= 0) {
            parts.push_back("no loss");
        } else {
            // The fraction becomes a whole percentage, halves rounded away from zero: 0.125 gives
            // 12.5 and shows "13% loss".
            parts.push_back(std::to_string(std::llround(*reading.internetLoss * 100)) + "% loss");
        }
    }
    return joinedText(parts, ", ");
}

} // namespace skelvane
