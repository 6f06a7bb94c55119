#pragma once

#include <optional>

namespace skelvane {

// The name-lookup result of a cycle; each verdict is absent when that check was not made.
struct DNSProbe {
    std::optional<bool> systemOK;   // query to the first DNS server of the system
    std::optional<bool> directOK;   // direct query to the public resolver
    std::optional<double> systemMs; // duration of the system query; no part of any verdict

    // Failed when at least one check was made and none of them succeeded.
    bool failed() const;

    bool operator==(const DNSProbe&) const = default;
};

} // namespace skelvane
