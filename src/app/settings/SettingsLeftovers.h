#pragma once

#include <string>

namespace skelvane {

// A settings write makes the new file under a hidden name of this program's own beside the file it
// replaces (".<name>.skelvane-" and six letters or digits, e.g. ".settings.json.skelvane-Ab3dE9")
// and renames it into place. A write cut off (the process killed, or quit's limit reached on a
// disk that does not answer) leaves that file behind; the next launch removes it.
namespace SettingsLeftovers {

// The name mkstemp(3) turns into a new temporary file for `file`, in the same folder.
std::string temporaryTemplate(const std::string& file);

// Removes the temporary files of `file` in its folder, and only those: names of exactly that
// pattern, regular files of this user (a link named like one is left alone, never followed).
// Called only while the settings folder's lock is held, so that no write under way loses its file.
void remove(const std::string& file);

} // namespace SettingsLeftovers

} // namespace skelvane
