#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace skelvane {

// The update feed: one JSON object naming the newest version and the web page to download it
// from, {"version": "1.4.0", "downloadPage": "https://…"}. Other members are ignored.
struct UpdateFeed {
    std::string version;      // dotted numbers, shown as given
    std::string downloadPage; // an http or https address

    // The feed, or why it is refused: not JSON, a member missing or of another type, a version
    // that is not dotted numbers, a page that is not an http or https address.
    static std::variant<UpdateFeed, std::string> parse(std::string_view text);

    bool operator==(const UpdateFeed&) const = default;
};

// A version's dotted numbers, "1.10.2" → {1, 10, 2}; none for anything else (a blank, a sign,
// a suffix, an empty component, a number above 999,999,999).
std::optional<std::vector<long>> versionNumbers(std::string_view version);

// Whether `offered` comes after `running`, comparing the numbers in order with missing ones as
// 0 ("1.2" equals "1.2.0"). False when either is not dotted numbers.
bool isNewerVersion(std::string_view offered, std::string_view running);

} // namespace skelvane
