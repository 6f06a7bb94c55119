#include "platform/UserTimeZone.h"

#include "texts/ZonedCalendar.h"

#include <cstdlib>
#include <fstream>
#include <stdexcept>

namespace skelvane {

namespace {

namespace fs = std::filesystem;

// The zone ID in a path under a zoneinfo folder (".../zoneinfo/posix/Europe/London"), or the
// text itself when it is no such path.
std::string zoneInPath(const std::string& text) {
    const std::string folder = "zoneinfo/";
    const auto at = text.rfind(folder);
    if (at == std::string::npos) {
        return text;
    }
    std::string id = text.substr(at + folder.size());
    for (const std::string variant : {"posix/", "right/"}) {
        if (id.rfind(variant, 0) == 0) {
            id.erase(0, variant.size());
        }
    }
    return id;
}

bool known(const std::string& id) {
    if (id.empty()) {
        return false;
    }
    try {
        ZonedCalendar check(id);
        return true;
    } catch (const std::invalid_argument&) {
        return false;
    }
}

} // namespace

std::string userTimeZoneFrom(const std::optional<std::string>& tz, const fs::path& localtime,
                             const fs::path& timezoneFile) {
    if (tz && tz->empty()) {
        return "UTC"; // as glibc reads it
    }
    if (tz) {
        // glibc reads a leading colon as "the zone file named next".
        const std::string id = zoneInPath(tz->rfind(':', 0) == 0 ? tz->substr(1) : *tz);
        if (known(id)) {
            return id;
        }
    }
    std::error_code error;
    if (const fs::path link = fs::read_symlink(localtime, error); !error) {
        if (const std::string id = zoneInPath(link.string()); known(id)) {
            return id;
        }
    }
    std::ifstream file(timezoneFile);
    std::string line;
    if (std::getline(file, line)) {
        line.erase(line.find_last_not_of(" \t\r") + 1);
        if (known(line)) {
            return line;
        }
    }
    return "UTC";
}

std::string userTimeZone() {
    const char* tz = std::getenv("TZ");
    return userTimeZoneFrom(tz ? std::optional<std::string>(tz) : std::nullopt, "/etc/localtime",
                            "/etc/timezone");
}

} // namespace skelvane
