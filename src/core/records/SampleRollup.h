#pragma once

#include "model/Instant.h"
#include "records/SampleRow.h"

#include <algorithm>
#include <cstddef>
#include <optional>
#include <vector>

namespace skelvane::SampleRollup {

// Samples younger than this (30 days, in seconds) keep one row per cycle.
inline constexpr double keepFullDetail = 2'592'000;

// The instant floored to its whole minute.
Instant minute(Instant time);

// One list per distinct minute, earliest minute first; each list in time order, rows with equal
// times in input order. No list is empty.
std::vector<std::vector<SampleRow>> groups(std::vector<SampleRow> rows);

// The row that stands for a group (at least one row, in time order): the worst category's most
// common state, summed counts, median round trips, pessimistic check results. A single row comes
// back unchanged.
SampleRow combine(const std::vector<SampleRow>& rows);

// The most frequent value; among equally frequent ones, the first in `order`. Absent for none.
template <typename T>
std::optional<T> mostCommon(const std::vector<T>& values, const std::vector<T>& order) {
    const auto countOf = [&](const T& value) {
        return static_cast<std::size_t>(std::count(values.begin(), values.end(), value));
    };
    std::size_t highest = 0;
    for (const T& value : values) {
        highest = std::max(highest, countOf(value));
    }
    if (highest == 0) {
        return std::nullopt;
    }
    for (const T& candidate : order) {
        if (countOf(candidate) == highest) {
            return candidate;
        }
    }
    return std::nullopt;
}

} // namespace skelvane::SampleRollup
