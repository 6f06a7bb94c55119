/*
 * Gives the reasons an incident can close and their text names, listed in the order of the
 * enumerators.
 */
#pragma once

#include "texts/EnumText.h"

namespace skelvane {

// Why an incident ended.
enum class IncidentEnd { recovered, monitoringStopped, escalated };

template <> struct EnumNames<IncidentEnd> {
    static constexpr std::array<std::string_view, 3> names{"recovered", "monitoringStopped",
                                                           "escalated"};
};

} // namespace skelvane
