#pragma once

#include <string>

namespace skelvane {

// Whether a web page can be reached at all, for networks that drop ICMP while web traffic flows.
namespace HTTPProber {

// The page every live cycle runner asks for: the operating-system vendor's own HTTPS host.
inline constexpr const char* url = "https://deb.debian.org/";

// One fresh HEAD request (no cookies, no cache, the system's CA store, redirects followed):
// true when the final response is below status 500, false for a server error and for every
// failure. At most 5 s without data and 6 s in all, also while name resolution hangs. Blocks the
// calling thread: call it from a worker thread only.
bool check(const std::string& url);

} // namespace HTTPProber

} // namespace skelvane
