#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <string>

namespace skelvane {

// The one JSON text form of the program, for the command line and the settings file.
namespace JsonText {

// Pretty-printed: one member or element per line, indented by two blanks, object keys in sorted
// order, numbers in the "C" form, and a final line feed. Absent when the value is not valid JSON
// (a number that is not finite, or text that is not UTF-8).
std::optional<std::string> pretty(const nlohmann::json& value);

} // namespace JsonText

} // namespace skelvane
