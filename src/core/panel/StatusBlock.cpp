/*
 * Turns the live status and reading into the badge symbol, the network line and three figures. The
 * functions share no state. figures() fills its three values without asking showsFigures(), so
 * choosing between figures and sentence is left to the caller.
 */
#include "panel/StatusBlock.h"

#include "panel/ConnectionName.h"
#include "texts/FixedText.h"
#include "texts/MillisecondsText.h"

#include <cmath>

namespace skelvane::StatusBlock {

namespace {

const std::string enDash = "\u2013";

} // namespace

std::string badgeSymbol(LiveStatusText::Tone tone, bool paused) {
    if (paused) {
        return "pause.fill";
    }
    switch (tone) {
    case LiveStatusText::Tone::good:
        return "wifi";
    case LiveStatusText::Tone::slow:
        return "wifi.exclamationmark";
    case LiveStatusText::Tone::down:
        return "wifi.slash";
    case LiveStatusText::Tone::idle:
        break;
    }
    return "ellipsis";
}

std::optional<std::string> subtitle(const std::optional<NetworkContext>& context) {
    std::optional<std::string> name = ConnectionName::of(context);
    // The context is read only once a name was found, so this relies on ConnectionName::of giving
    // none for an absent context.
    if (name && context->tunnel) {
        *name += " \u00b7 VPN or DNS proxy on";
    }
    return name;
}

bool showsFigures(const LiveStatusText& status, const LiveReading& reading) {
    if (status.tone != LiveStatusText::Tone::good && status.tone != LiveStatusText::Tone::slow) {
        return false;
    }
    // A missing state counts as ok, which leaves the decision to the tone.
    switch (reading.state.value_or(CycleState::ok)) {
    case CycleState::dnsFailure:
    case CycleState::ispDown:
    case CycleState::routerDown:
    case CycleState::internetDown:
    case CycleState::noNetwork:
        return false;
    case CycleState::ok:
    case CycleState::degraded:
    case CycleState::notMonitored:
        break;
    }
    return true;
}

std::string lossText(const LiveReading& reading) {
    if (reading.httpsOnly || !reading.internetLoss) {
        return enDash;
    }
    // The loss is a fraction: 0.126 becomes 12.6, rounds to 13 and shows as 13%.
    return fixedText(std::round(*reading.internetLoss * 100), 0) + "%";
}

std::array<Figure, 3> figures(const LiveReading& reading, const Thresholds& thresholds) {
    // A measured time wins. Without one, the dash means that the router was not checked.
    Figure router{reading.routerMs        ? MillisecondsText::format(*reading.routerMs)
                  : reading.routerChecked ? "No reply"
                                          : enDash,
                  "Router", false};
    Figure internet{reading.httpsOnly    ? "HTTPS"
                    : reading.internetMs ? MillisecondsText::format(*reading.internetMs)
                                         : enDash,
                    "Internet", reading.internetMs && *reading.internetMs > thresholds.latencyMs};
    // The flag uses the unrounded loss: 0.126 against a limit of 0.13 shows 13% and is not over.
    Figure loss{lossText(reading), "Loss",
                reading.internetLoss && thresholds.internetLoss > 0 &&
                    *reading.internetLoss >= thresholds.internetLoss};
    return {router, internet, loss};
}

} // namespace skelvane::StatusBlock
