#pragma once

#include <filesystem>

namespace skelvane {

// What an export that was killed leaves behind: hidden files beside its target (ReportFile's
// ".<uuid>.pdf" and ".<uuid>.csv") and the printer's page folders ("Skelvane-XXXXXX" in the
// temporary folder). Each is locked (flock) while an export uses it, so another export, even in
// another process, never loses its files to a clean-up.
namespace ReportLeftovers {

// The name of a new page folder, for QTemporaryDir.
inline constexpr const char* pageFolderTemplate = "Skelvane-XXXXXX";

// Takes the lock of a file or folder in use; released when `fd` is closed (or the process ends).
void hold(int fd);

// Removes the program's own leftovers in `folder` and in the temporary folder, and only those:
// names of exactly the program's patterns, owned by this user, not locked, and holding what the
// program writes (a PDF, a report CSV, nothing yet; a page folder holds only its page and print).
void remove(const std::filesystem::path& folder);

} // namespace ReportLeftovers

} // namespace skelvane
