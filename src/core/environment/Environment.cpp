/*
 * Looks up variables in an environment map and splits colon-separated values.
 */
#include "environment/Environment.h"

#include <algorithm>

namespace skelvane {

std::string environmentValue(const Environment& environment, std::string_view name) {
    const auto it = environment.find(name);
    return it == environment.end() ? std::string() : it->second;
}

std::vector<std::string> colonSeparated(std::string_view list) {
    std::vector<std::string> pieces;
    while (!list.empty()) {
        const std::size_t end = std::min(list.find(':'), list.size());
        if (end > 0) {
            pieces.emplace_back(list.substr(0, end));
        }
        // Drops the piece with its colon; the last piece has none, so the inner min keeps the
        // count within the text.
        list.remove_prefix(std::min(end + 1, list.size()));
    }
    return pieces;
}

} // namespace skelvane
