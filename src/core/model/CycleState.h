#pragma once

#include "texts/EnumText.h"

namespace skelvane {

// The verdict on one check cycle.
enum class CycleState {
    ok,
    degraded,
    dnsFailure,
    ispDown,
    routerDown,
    internetDown,
    noNetwork,
    notMonitored,
};

// The coarse class of a verdict.
enum class CycleCategory { good, slow, down, unmonitored };

template <> struct EnumNames<CycleState> {
    static constexpr std::array<std::string_view, 8> names{
        "ok",         "degraded",     "dnsFailure", "ispDown",
        "routerDown", "internetDown", "noNetwork",  "notMonitored"};
};

template <> struct EnumNames<CycleCategory> {
    static constexpr std::array<std::string_view, 4> names{"good", "slow", "down", "unmonitored"};
};

CycleCategory category(CycleState state);

} // namespace skelvane
