#pragma once

#include <optional>
#include <string>

namespace skelvane {

// The region of the user's locale ("GB", "US"), from ICU's default locale, which follows the
// environment (LC_ALL, LC_MESSAGES, LANG). Absent when the locale names no region.
std::optional<std::string> userRegion();

} // namespace skelvane
