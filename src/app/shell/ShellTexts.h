#pragma once

// What the tray program's launch says to the user.
namespace skelvane::ShellTexts {

inline constexpr const char* logNotOpened = "Skelvane could not open its log";
inline constexpr const char* logNotOpenedSymbol = "exclamationmark.triangle.fill";
inline constexpr const char* noSystemTray =
    "skelvane: no system tray is available; monitoring goes on without the tray icon\n";

} // namespace skelvane::ShellTexts
