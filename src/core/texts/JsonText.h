#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>

namespace skelvane {

// The one JSON text form of the program: how JSON from outside is read (the settings file, the
// lookup answer, the speed-test tool's output, stored counts), and how the command line and the
// settings file write it.
namespace JsonText {

// The deepest nesting of arrays and objects that a text read may have. Copying or writing a value
// recurses once per level, so a deeper document could exhaust the stack; none of ours nests more
// than a few levels.
inline constexpr int maxDepth = 64;

// The value of a JSON text, or a discarded value (`is_discarded()`) when the text is not JSON
// (malformed, or strings that are not UTF-8) or nests arrays and objects deeper than `maxDepth`.
nlohmann::json parse(std::string_view text);

// Pretty-printed: one member or element per line, indented by two blanks, object keys in sorted
// order, numbers in the "C" form, and a final line feed. Absent when the value is not valid JSON
// (a number that is not finite, or text that is not UTF-8).
std::optional<std::string> pretty(const nlohmann::json& value);

} // namespace JsonText

} // namespace skelvane
