#pragma once

#include "model/NetworkContext.h"
#include "model/Thresholds.h"
#include "panel/LiveReading.h"
#include "panel/LiveStatusText.h"

#include <array>
#include <optional>
#include <string>

// What the panel's status block shows beside its texts: the badge's symbol, the network line
// under the headline, and whether the three live figures replace the detail sentence.
namespace skelvane::StatusBlock {

// One live figure: its value text, its label, and whether it is over its threshold.
struct Figure {
    std::string value;
    std::string label;
    bool over = false;

    bool operator==(const Figure&) const = default;
};

// "pause.fill" while paused, else by tone: "wifi", "wifi.exclamationmark", "wifi.slash",
// "ellipsis". The fill follows the tone alone.
std::string badgeSymbol(LiveStatusText::Tone tone, bool paused);

// The network's short name, with " · VPN or DNS proxy on" when a tunnel was in use; absent
// without a name.
std::optional<std::string> subtitle(const std::optional<NetworkContext>& context);

// Figures for a good or slow tone, unless the state is a failure.
bool showsFigures(const LiveStatusText& status, const LiveReading& reading);

// Router, Internet and Loss, in that order. The internet figure is over when its round trip is
// above the latency threshold, the loss figure when it reaches a loss threshold above 0.
std::array<Figure, 3> figures(const LiveReading& reading, const Thresholds& thresholds);

// The loss figure's value: "13%", or an en dash when only HTTPS answered or nothing is known.
std::string lossText(const LiveReading& reading);

} // namespace skelvane::StatusBlock
