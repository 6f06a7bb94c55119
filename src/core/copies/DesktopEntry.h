#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace skelvane {

// The part of an XDG desktop entry that says which program it starts.
namespace DesktopEntry {

// The program of the Exec key of an application entry's [Desktop Entry] group: its first
// argument after unquoting, past a leading "env" and its NAME=value assignments. Absent for
// another type of entry, a hidden (deleted) entry or one without Exec.
std::optional<std::string> execProgram(std::string_view text);

// The desktop-file id of the entry at `relativePath` below an applications folder: the path
// with "/" replaced by "-" ("kde/skelvane.desktop" is "kde-skelvane.desktop").
std::string id(std::string_view relativePath);

} // namespace DesktopEntry

} // namespace skelvane
