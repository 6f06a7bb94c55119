#pragma once

#include "copies/AppCopy.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace skelvane {

// Which other copies of the program can take this copy's local network access, and the warning
// that names them.
namespace OtherCopies {

struct Hint {
    std::string title;
    std::string detail;

    bool operator==(const Hint&) const = default;
};

// The copies at another path than the running one that are not the same build, sorted by path;
// a path listed twice counts once.
std::vector<AppCopy> conflicting(const std::vector<AppCopy>& copies, const std::string& currentPath,
                                 const std::optional<BuildId>& runningUUID);

// The warning for the conflicting copies; absent when there are none.
std::optional<Hint> hint(const std::vector<AppCopy>& conflicting, std::string_view appName,
                         std::string_view home, std::string_view trashName);

// Where a copy lies, in words: "in Downloads", "on the “Backup” disk", ...
std::string place(std::string_view path, std::string_view home, std::string_view trashName);

// "a", "a and b", "a, b and c".
std::string list(const std::vector<std::string>& items);

// "Two" to "Ten" in words, other numbers in digits.
std::string numberWord(long long number);

// "Bin" in regions that say so (GB, IE, AU, NZ, ZA, IN), else "Trash".
std::string trashName(const std::optional<std::string>& region);

} // namespace OtherCopies

} // namespace skelvane
