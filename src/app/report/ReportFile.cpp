#include "report/ReportFile.h"

#include "report/ReportError.h"
#include "report/ReportLeftovers.h"

#include <QScopeGuard>
#include <QUuid>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace skelvane::ReportFile {

namespace {

namespace fs = std::filesystem;

ReportFailure writeFailure(const fs::path& target, int error) {
    return ReportFailure("could not write " + target.string() + ": " + std::strerror(error));
}

// Writes all of `bytes`, then makes them durable and closes: a full disk or an I/O error shows
// at any of these steps, and at each one it is an error.
int writeWhole(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            const int error = n < 0 ? errno : EIO;
            ::close(fd);
            return error;
        }
        bytes.remove_prefix(std::size_t(n));
    }
    if (::fsync(fd) != 0) {
        const int error = errno;
        ::close(fd);
        return error;
    }
    return ::close(fd) == 0 ? 0 : errno;
}

} // namespace

void checkFolder(const fs::path& target) {
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    if (::access(folder.c_str(), W_OK | X_OK) != 0) {
        throw writeFailure(target, errno);
    }
}

fs::path hiddenBeside(const fs::path& target) {
    const std::string uuid = QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString();
    return target.parent_path() / ("." + uuid + target.extension().string());
}

void replace(const fs::path& target, std::string_view bytes,
             const std::function<void(const fs::path&)>& check) {
    // Beside the target: a rename cannot cross file systems.
    const fs::path hidden = hiddenBeside(target);
    // Readable by others as a file written in place would be: the kernel applies the umask, as
    // it does there (changing the umask here would change it for every thread of the program).
    const int fd = ::open(hidden.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
        throw writeFailure(target, errno);
    }
    // In use until renamed: another export's clean-up leaves it alone.
    const int lock = ::open(hidden.c_str(), O_RDONLY | O_CLOEXEC);
    ReportLeftovers::hold(lock);
    const auto release = qScopeGuard([lock] { ::close(lock); });
    try {
        if (const int error = writeWhole(fd, bytes); error != 0) {
            throw writeFailure(target, error);
        }
        if (check) {
            check(hidden);
        }
        if (::rename(hidden.c_str(), target.c_str()) != 0) {
            throw writeFailure(target, errno);
        }
    } catch (...) {
        ::unlink(hidden.c_str());
        throw;
    }
    // The rename itself reaches the disk; the file is in place whether or not this succeeds.
    const fs::path folderPath = target.has_parent_path() ? target.parent_path() : fs::path(".");
    const int folder = ::open(folderPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
}

} // namespace skelvane::ReportFile
