#pragma once

#include "model/Incident.h"

#include <string>
#include <utility>

namespace skelvane {

// One notification about an outage: its start (`down`, with the open outage) or its recovery
// (`backOnline`, with the closed outage).
struct OutageAlert {
    enum class Kind { down, backOnline };

    Kind kind = Kind::down;
    Incident incident;
    // The log holds the outage as it ended; only a `backOnline` body says so.
    bool stored = true;

    static OutageAlert down(Incident open) { return {Kind::down, std::move(open)}; }
    static OutageAlert backOnline(Incident closed, bool stored) {
        return {Kind::backOnline, std::move(closed), stored};
    }

    // "Internet down", "Router not answering", "Website names not resolving", or
    // "Back online after " and the outage's duration.
    std::string title() const;
    // The sentence for the blamed side; a `down` alert adds the UK reporting advice when `uk` is
    // set and the router is not to blame, a stored `backOnline` alert that it is in the log.
    std::string body(bool uk) const;

    bool operator==(const OutageAlert&) const = default;
};

} // namespace skelvane
