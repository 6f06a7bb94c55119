#pragma once

#include "alerts/QuietHours.h"

#include <cstdint>
#include <optional>

namespace skelvane {

// What the alert policy obeys, read anew from the settings on every call.
struct AlertSettings {
    bool enabled = true;                  // no alert at all when false
    std::int64_t minimumMinutes = 0;      // an outage is announced once it has lasted this long
    std::optional<QuietHours> quietHours; // present only while quiet hours are switched on
    bool uk = false; // a UK nation is chosen: outage alerts add the reporting advice

    bool operator==(const AlertSettings&) const = default;
};

} // namespace skelvane
