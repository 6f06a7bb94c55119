#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace skelvane {

// The internet targets setting: IPv4 addresses in a free-form text.
namespace TargetList {

// The targets used when the setting names none.
const std::vector<std::string>& defaultTargets();

// The valid, distinct IPv4 addresses of the text, in order and as typed. Pieces are separated by
// commas, blanks and line feeds (not tabs) and trimmed of horizontal white space.
std::vector<std::string> parse(std::string_view text);

// What parse() keeps of a text, and the pieces it left out as no IPv4 address, in order (a
// repeated address is not left out: it is kept once).
struct Parsed {
    std::vector<std::string> targets;
    std::vector<std::string> leftOut;
};
Parsed read(std::string_view text);

// Four dot-separated parts, each one to three characters reading as an unsigned 8-bit number.
bool isIPv4(std::string_view piece);

// The address to send to for a target this rule accepts, each part as the decimal number the
// rule reads: "+1.1.1.1" is 1.1.1.1 and "010.8.8.8" is 10.8.8.8. Targets stay stored as typed;
// only the socket needs the plain dotted-decimal form. Absent for anything the rule refuses.
std::optional<std::string> pingAddress(std::string_view target);

// The targets as they are stored and shown: joined by ", ".
std::string join(const std::vector<std::string>& targets, std::string_view separator = ", ");

} // namespace TargetList

} // namespace skelvane
