#pragma once

#include <filesystem>

namespace skelvane {

// What an export that was killed leaves behind: hidden files beside its target (ReportFiles'
// ".<uuid>.pdf" and ".<uuid>.csv") and the printer's page folders ("Skelvane-XXXXXX" in the
// temporary folder). Each is locked (flock) while an export uses it, and holds nothing until it
// is locked, so another export, even in another process, never loses its files to a clean-up:
// what is empty may be in the making and stays.
namespace ReportLeftovers {

// The name of a new page folder, for QTemporaryDir.
inline constexpr const char* pageFolderTemplate = "Skelvane-XXXXXX";

// Takes the lock of a file or folder in use, waiting while a clean-up looks at it; released
// when `fd` is closed (or the process ends). Returns 0, or the error number when it could not
// be taken (the export must not go on then: its files would be open to a clean-up).
[[nodiscard]] int hold(int fd);

// Removes the program's own leftovers in `folder` and in the temporary folder, and only those:
// names of exactly the program's patterns, owned by this user, not locked, and holding what the
// program writes (a PDF or a report CSV; a page folder holds only its page and print).
void remove(const std::filesystem::path& folder);

} // namespace ReportLeftovers

} // namespace skelvane
