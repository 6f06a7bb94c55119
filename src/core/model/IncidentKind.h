#pragma once

#include "texts/EnumText.h"

namespace skelvane {

// An outage is a run of down cycles; a slowdown a run of degraded ones.
enum class IncidentKind { outage, slowdown };

template <> struct EnumNames<IncidentKind> {
    static constexpr std::array<std::string_view, 2> names{"outage", "slowdown"};
};

} // namespace skelvane
