#pragma once

#include "model/Instant.h"

#include <optional>

namespace skelvane {

// An interval of time; the period type of every query and report.
struct TimeSpan {
    Instant start = 0;
    Instant end = 0;

    TimeSpan() = default;
    // An end before the start is raised to the start.
    TimeSpan(Instant start, Instant end) : start(start), end(end < start ? start : end) {}

    double duration() const { return end - start; }
    // The overlap of positive length, or absent.
    std::optional<TimeSpan> clipped(const TimeSpan& other) const;

    bool operator==(const TimeSpan&) const = default;
};

} // namespace skelvane
