#pragma once

#include <string>

namespace skelvane {

// The IANA ID of the user's current time zone ("Europe/London"); "UTC" when the system names none
// that the time-zone data knows.
std::string userTimeZone();

} // namespace skelvane
