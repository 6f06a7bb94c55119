#pragma once

#include "model/Instant.h"
#include "speedtest/SpeedTestSkip.h"

#include <array>
#include <cstdint>
#include <optional>

namespace skelvane::SpeedTestSchedule {

// The hours between scheduled tests that the settings offer; 0 tests only on request.
inline constexpr std::array<std::int64_t, 5> choices{0, 1, 3, 6, 12};

// Never due below one hour; due with no last test, or once `everyHours` hours have passed since
// it. A last test in the future (the clock was set back) is not due.
bool isDue(std::int64_t everyHours, std::optional<Instant> last, Instant now);

// The first reason that applies, in the order running, outage, expensive, constrained.
std::optional<SpeedTestSkip> skipReason(bool expensive, bool constrained, bool outageOpen,
                                        bool running);

} // namespace skelvane::SpeedTestSchedule
