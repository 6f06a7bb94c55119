#pragma once

#include <string>

namespace skelvane::MillisecondsText {

// A round trip in milliseconds: one decimal below 10 ms without a ".0" ("3.2 ms", "3 ms";
// 9.96 gives "10 ms"), whole milliseconds from 10 on, halves away from zero ("13 ms" for 12.5).
std::string format(double milliseconds);

} // namespace skelvane::MillisecondsText
