#pragma once

#include "texts/EnumText.h"

namespace skelvane {

// What one slot of today's timeline shows, worst first.
enum class PeriodState { down, slow, good, unmonitored, future };

template <> struct EnumNames<PeriodState> {
    static constexpr std::array<std::string_view, 5> names{"down", "slow", "good", "unmonitored",
                                                           "future"};
};

} // namespace skelvane
