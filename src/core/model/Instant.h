#pragma once

namespace skelvane {

// The one instant type of the code base: seconds since 1970-01-01 00:00 UTC, as stored in the log.
using Instant = double;

} // namespace skelvane
