#pragma once

#include <string>

namespace skelvane::DurationText {

// A compact English duration: "59 s", "1 min", "1 h 1 min", "1 d 1 h". The seconds are floored;
// a negative value (or NaN) counts as 0 and a value beyond the 64-bit range as its largest value.
// Seconds never stand next to minutes, nor minutes next to days.
std::string format(double seconds);

} // namespace skelvane::DurationText
