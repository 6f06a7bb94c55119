#pragma once

#include <string>

namespace skelvane {

// Moves a file that cannot be used aside to "<file>.damaged-<seconds since 1970>" (then "-2",
// "-3", ... for more in the same second), never over an earlier one, so that nothing the user
// had is lost. Returns the name it is kept under, or nothing for a file that is gone already.
// Throws std::runtime_error when it cannot be moved.
std::string keepDamagedFile(const std::string& file);

// The same under "<name>-<seconds since 1970>" (then "-2", ...).
std::string keepFileAs(const std::string& file, const std::string& name);

} // namespace skelvane
