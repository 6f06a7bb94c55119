#pragma once

// What the tray program's launch says to the user.
namespace skelvane::ShellTexts {

inline constexpr const char* logNotOpened = "Skelvane could not open its log";
inline constexpr const char* logNotOpenedSymbol = "exclamationmark.triangle.fill";
// "Skelvane's log was damaged: it is kept as <file name> and a new log was started".
inline constexpr const char* logDamagedPrefix = "Skelvane's log was damaged: it is kept as ";
inline constexpr const char* logDamagedSuffix = " and a new log was started";
// "Another file was put in place of Skelvane's log: it is kept as <file name> and the log goes on
// at its place with the rows Skelvane still holds".
inline constexpr const char* logReplacedPrefix =
    "Another file was put in place of Skelvane's log: it is kept as ";
inline constexpr const char* logReplacedSuffix =
    " and the log goes on at its place with the rows Skelvane still holds";
// "Skelvane <version> is available", the version as the update feed gives it.
inline constexpr const char* updateAvailablePrefix = "Skelvane ";
inline constexpr const char* updateAvailableSuffix = " is available";
inline constexpr const char* updateAvailableSymbol = "arrow.down.circle.fill";
inline constexpr const char* noSystemTray =
    "skelvane: no system tray is available; monitoring goes on without the tray icon\n";
// After "another copy is keeping the log: …": this copy found the log taken by a copy it could not
// reach over the socket.
inline constexpr const char* runningCopyNotReached =
    "this copy could not reach it, so nothing was passed on to it";

} // namespace skelvane::ShellTexts
