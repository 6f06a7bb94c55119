#pragma once

#include "model/Blip.h"
#include "model/Incident.h"

#include <utility>
#include <variant>

namespace skelvane {

// What happened to incidents in one tracker step.
struct TrackerEvent {
    enum class Kind { opened, closed, blip };

    Kind kind = Kind::blip;
    std::variant<Incident, Blip> payload;

    static TrackerEvent opened(Incident i) { return {Kind::opened, std::move(i)}; }
    static TrackerEvent closed(Incident i) { return {Kind::closed, std::move(i)}; }
    static TrackerEvent blipped(Blip b) { return {Kind::blip, b}; }

    // The payload of an opened or closed event; null for a blip.
    const Incident* incident() const { return std::get_if<Incident>(&payload); }
    // The payload of a blip event; null otherwise.
    const Blip* blip() const { return std::get_if<Blip>(&payload); }

    bool operator==(const TrackerEvent&) const = default;
};

} // namespace skelvane
