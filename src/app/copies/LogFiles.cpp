/*
 * Keeps the identity of the log files that exist at construction, so that a link or another path
 * to one matches too.
 */
#include "copies/LogFiles.h"

#include <algorithm>

namespace skelvane {

LogFiles::LogFiles(const std::vector<std::string>& databases) {
    for (const auto& database : databases) {
        for (const char* suffix : {"", "-wal", "-shm", "-journal", ".lock"}) {
            struct stat info {};
            // stat needs no descriptor, so none of a log's file is closed here.
            if (::stat((database + suffix).c_str(), &info) == 0) {
                m_files.emplace_back(info.st_dev, info.st_ino);
            }
        }
    }
}

bool LogFiles::contains(const struct stat& file) const {
    return std::ranges::find(m_files, std::pair(file.st_dev, file.st_ino)) != m_files.end();
}

} // namespace skelvane
