#pragma once

#include "model/CycleState.h"
#include "texts/EnumText.h"

namespace skelvane {

// The side of the connection an incident is blamed on.
enum class Fault { provider, router, dns, thisMac, unknown, slow };

template <> struct EnumNames<Fault> {
    static constexpr std::array<std::string_view, 6> names{"provider", "router",  "dns",
                                                           "thisMac",  "unknown", "slow"};
};

// The side a single cycle state points at.
Fault faultFor(CycleState state);

} // namespace skelvane
