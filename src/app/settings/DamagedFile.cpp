/*
 * Moves a file aside by renaming it to a time-stamped name, counting up until a free one is found.
 */
#include "settings/DamagedFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <stdexcept>

namespace skelvane {

std::string keepDamagedFile(const std::string& file) {
    return keepFileAs(file, file + ".damaged");
}

std::string keepFileAs(const std::string& file, const std::string& name) {
    const std::string first = name + "-" + std::to_string(std::time(nullptr));
    for (int copy = 1;; ++copy) {
        const std::string kept = copy == 1 ? first : first + "-" + std::to_string(copy);
        // The kernel checks and renames in one step, so a file created under that name at the last
        // moment is not overwritten; EEXIST then leads to the next number.
        if (::renameat2(AT_FDCWD, file.c_str(), AT_FDCWD, kept.c_str(), RENAME_NOREPLACE) == 0) {
            return kept;
        }
        if (errno == ENOENT) {
            return {};
        }
        if (errno != EEXIST) {
            throw std::runtime_error("cannot move aside " + file + ": " + std::strerror(errno));
        }
    }
}

} // namespace skelvane
