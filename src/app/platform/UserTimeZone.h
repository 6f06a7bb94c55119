#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace skelvane {

// The IANA ID of the user's current time zone ("Europe/London"): TZ when it names a zone that
// the time-zone data knows, else the system's zone (/etc/localtime, /etc/timezone); "UTC" when
// none is known.
std::string userTimeZone();

// The same from the given TZ value (absent when unset), the system's zone link and zone file:
// TZ ("Europe/London", ":Europe/London" or a path under a zoneinfo folder); when it names no
// known zone (a POSIX rule such as "GMT0BST,M3.5.0/1,M10.5.0"), the zone that `localtime`
// links to under a zoneinfo folder; then the first line of `timezoneFile`; then "UTC".
std::string userTimeZoneFrom(const std::optional<std::string>& tz,
                             const std::filesystem::path& localtime,
                             const std::filesystem::path& timezoneFile);

} // namespace skelvane
