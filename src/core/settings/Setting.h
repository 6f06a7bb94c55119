#pragma once

#include <string_view>

namespace skelvane {

// One stored setting: its name, and the value it has when nothing is stored. The value's type is
// the JSON type the setting is stored as: bool, std::int64_t (an integer), double (any number)
// or std::string_view (a text).
template <typename T> struct Setting {
    using Value = T;

    std::string_view name;
    T fallback;
};

} // namespace skelvane
