#pragma once

#include <optional>
#include <string>
#include <vector>

namespace skelvane {

// The URLs of one open event as a later copy passes them to the running one: a JSON array of
// texts.
namespace URLMessage {

std::string encode(const std::vector<std::string>& urls);
// None for anything but a JSON array of texts.
std::optional<std::vector<std::string>> decode(const std::string& message);

} // namespace URLMessage

} // namespace skelvane
