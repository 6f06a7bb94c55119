#pragma once

#include "model/Instant.h"

#include <optional>

namespace skelvane::NetworkLookupSchedule {

// Seconds after an attempt before the next one while the network context has an answer.
inline constexpr double interval = 3600;
// Seconds after an attempt before the next one while it has none.
inline constexpr double retry = 300;

// Due with no attempt yet, once the wait for `haveAnswer` has passed since the last attempt, or
// when `now` lies before it (the clock was set back).
bool isDue(Instant now, std::optional<Instant> lastAttempt, bool haveAnswer);

} // namespace skelvane::NetworkLookupSchedule
