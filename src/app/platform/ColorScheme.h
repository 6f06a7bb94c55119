#pragma once

namespace skelvane {

// The desktop's light or dark preference, in the values of the desktop portal's
// org.freedesktop.appearance color-scheme setting.
enum class ColorScheme { noPreference = 0, dark = 1, light = 2 };

} // namespace skelvane
