#pragma once

#include "model/CycleState.h"
#include "model/Incident.h"
#include "texts/EnumText.h"

#include <optional>
#include <string_view>

namespace skelvane {

// The live state the tray glyph shows.
enum class StatusGlyph { online, degraded, down, notMonitoring };

template <> struct EnumNames<StatusGlyph> {
    static constexpr std::array<std::string_view, 4> names{"online", "degraded", "down",
                                                           "notMonitoring"};
};

// The glyph's tool tip and accessibility label: "Skelvane: online", ...
std::string_view accessibilityDescription(StatusGlyph glyph);

// The glyph after a cycle with this verdict and the tracker's open incident: an open outage is
// `down` whatever the verdict; an `ok` verdict under an open slowdown is `degraded`.
StatusGlyph glyphFor(CycleState state, const std::optional<Incident>& open);

} // namespace skelvane
