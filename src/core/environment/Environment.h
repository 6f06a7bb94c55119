#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace skelvane {

// A process environment as names and values; a name that is absent is unset.
using Environment = std::map<std::string, std::string, std::less<>>;

// The value of `name`, or the empty text when it is unset.
std::string environmentValue(const Environment& environment, std::string_view name);

// The pieces of a colon-separated list (PATH-like), empty pieces dropped.
std::vector<std::string> colonSeparated(std::string_view list);

} // namespace skelvane
