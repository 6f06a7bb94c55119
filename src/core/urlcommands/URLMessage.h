#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace skelvane {

// The URLs of one open event as a later copy passes them to the running one: a JSON array of
// texts.
namespace URLMessage {

std::string encode(const std::vector<std::string>& urls);
// None for anything but a JSON array of texts.
std::optional<std::vector<std::string>> decode(const std::string& message);

// What a later copy started without URLs sends: the running one shows its panel. Not a JSON
// array, so never taken for URLs.
inline constexpr std::string_view showPanel = "showPanel";

} // namespace URLMessage

} // namespace skelvane
