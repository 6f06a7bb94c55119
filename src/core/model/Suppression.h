#pragma once

#include "texts/EnumText.h"

namespace skelvane {

// Why a cycle was not measured.
enum class Suppression { paused, asleep, waking, switchingNetwork, clockGap, speedTest };

template <> struct EnumNames<Suppression> {
    static constexpr std::array<std::string_view, 6> names{
        "paused", "asleep", "waking", "switchingNetwork", "clockGap", "speedTest"};
};

} // namespace skelvane
