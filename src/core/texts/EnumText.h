#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

namespace skelvane {

// Enumerations keep their case names as their text form, which is also the stored and printed
// form. Each enumeration specialises EnumNames with its case names in declaration order.
template <typename E> struct EnumNames;

template <typename E> constexpr std::string_view toText(E value) {
    return EnumNames<E>::names[static_cast<std::size_t>(value)];
}

// Exactly a case name (case-sensitive); anything else is absent.
template <typename E> constexpr std::optional<E> fromText(std::string_view text) {
    const auto& names = EnumNames<E>::names;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (names[i] == text) {
            return static_cast<E>(i);
        }
    }
    return std::nullopt;
}

// Every case in declaration order.
template <typename E> constexpr auto allCases() {
    constexpr std::size_t n = EnumNames<E>::names.size();
    std::array<E, n> cases{};
    for (std::size_t i = 0; i < n; ++i) {
        cases[i] = static_cast<E>(i);
    }
    return cases;
}

} // namespace skelvane
