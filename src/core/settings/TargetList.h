#pragma once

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

// Four dot-separated parts, each one to three characters reading as an unsigned 8-bit number.
bool isIPv4(std::string_view piece);

// The targets as they are stored and shown: joined by ", ".
std::string join(const std::vector<std::string>& targets, std::string_view separator = ", ");

} // namespace TargetList

} // namespace skelvane
