#pragma once

#include <string>
#include <string_view>

namespace skelvane {

// `bytes` as valid UTF-8: each byte that does not begin a well-formed sequence (a stray
// continuation byte, an overlong form, a surrogate, a code point above U+10FFFF, a cut-off
// sequence) becomes U+FFFD. Raw bytes from outside, such as a Wi-Fi network name, pass through here
// before they reach JSON or the log.
std::string validUTF8(std::string_view bytes);

} // namespace skelvane
