/*
 * Names the temporary files of a settings write and clears away those that a write cut off has
 * left. Both sides build the name from prefixOf() and randomPart, so a change to the pattern
 * reaches them together.
 */
#include "settings/SettingsLeftovers.h"

#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace skelvane::SettingsLeftovers {

namespace {

namespace fs = std::filesystem;

constexpr const char* marker = ".skelvane-";
constexpr const char* randomPart = "XXXXXX";

// mkstemp(3)'s six characters: letters and digits.
bool isRandomPart(const std::string& text) {
    return text.size() == std::char_traits<char>::length(randomPart) &&
           text.find_first_not_of(
               "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789") ==
               std::string::npos;
}

std::string prefixOf(const fs::path& file) {
    return "." + file.filename().string() + marker;
}

} // namespace

std::string temporaryTemplate(const std::string& file) {
    const fs::path path(file);
    return (path.parent_path() / (prefixOf(path) + randomPart)).string();
}

void remove(const std::string& file) {
    const fs::path path(file);
    const std::string prefix = prefixOf(path);
    std::error_code error;
    // A folder that cannot be opened sets `error` and gives an empty range, so nothing is removed.
    for (const auto& entry : fs::directory_iterator(path.parent_path(), error)) {
        const std::string name = entry.path().filename().string();
        // The prefix is tested first, as substr() throws when it starts past the end of a shorter
        // name. An ending of "Ab3dE9" matches; "Ab3dE" or "Ab3d-9" does not.
        if (!name.starts_with(prefix) || !isRandomPart(name.substr(prefix.size()))) {
            continue;
        }
        struct stat status {};
        if (::lstat(entry.path().c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
            status.st_uid == ::geteuid()) {
            ::unlink(entry.path().c_str());
        }
    }
}

} // namespace skelvane::SettingsLeftovers
