#pragma once

#include "texts/EnumText.h"

#include <string_view>

namespace skelvane {

// Why a speed test was not started.
enum class SpeedTestSkip { expensivePath, constrainedPath, outage, alreadyRunning };

template <> struct EnumNames<SpeedTestSkip> {
    static constexpr std::array<std::string_view, 4> names{"expensivePath", "constrainedPath",
                                                           "outage", "alreadyRunning"};
};

// The text shown to the user for the reason.
std::string_view message(SpeedTestSkip reason);

} // namespace skelvane
