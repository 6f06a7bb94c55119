#pragma once

#include "model/Incident.h"
#include "model/Instant.h"

#include <cstdint>
#include <optional>
#include <string>

namespace skelvane {

// An incident row as read back from the log.
struct StoredIncident {
    std::int64_t id = 0;
    Incident incident;
    std::optional<Instant> reportedAt; // when the user reported it to the provider
    std::optional<std::string> note;

    bool operator==(const StoredIncident&) const = default;
};

} // namespace skelvane
