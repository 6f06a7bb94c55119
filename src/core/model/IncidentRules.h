#pragma once

#include <cstdint>

namespace skelvane {

// How many cycles in a row open and close incidents.
struct IncidentRules {
    std::int64_t outageOpenCycles = 2;
    std::int64_t slowdownOpenCycles = 6;
    std::int64_t closeCycles = 3;

    static IncidentRules standard() { return {2, 6, 3}; }

    bool operator==(const IncidentRules&) const = default;
};

} // namespace skelvane
