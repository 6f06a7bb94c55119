#pragma once

#include <string>

namespace skelvane {

// Moves a file that cannot be used aside to "<file>.damaged-<seconds since 1970>" (then "-2",
// "-3", ... for more in the same second), never over an earlier one, so that nothing the user
// had is lost. A file that is gone already is no error. Throws std::runtime_error otherwise.
void keepDamagedFile(const std::string& file);

} // namespace skelvane
