#pragma once

#include <string>
#include <vector>

namespace skelvane {

// One command-line action as it was named, with its values, before it runs.
struct ActionRequest {
    enum class Kind { settingsDump, set, status, otherCopies, report, seedDemo };

    Kind kind;
    std::vector<std::string> values; // set: key, value; report: from, to, path; seedDemo: path

    bool operator==(const ActionRequest&) const = default;
};

} // namespace skelvane
