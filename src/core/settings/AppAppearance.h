#pragma once

#include "texts/EnumText.h"

#include <array>
#include <string_view>

namespace skelvane {

// The appearance the user chose: follow the desktop, or always light or dark. The stored form is
// the case name.
enum class AppAppearance { system, light, dark };

template <> struct EnumNames<AppAppearance> {
    static constexpr std::array<std::string_view, 3> names{"system", "light", "dark"};
};

// The stored appearanceTheme read as the theme takes it: exactly "light" or "dark", and anything
// else (absent, another letter case) as system.
inline AppAppearance appearanceFromStored(std::string_view stored) {
    return fromText<AppAppearance>(stored).value_or(AppAppearance::system);
}

} // namespace skelvane
