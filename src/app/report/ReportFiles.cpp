#include "report/ReportFiles.h"

#include "report/ReportError.h"
#include "report/ReportLeftovers.h"

#include <QScopeGuard>
#include <QUuid>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <set>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace skelvane {

namespace {

namespace fs = std::filesystem;

ReportFailure writeFailure(const fs::path& target, int error) {
    return ReportFailure("could not write " + target.string() + ": " + std::strerror(error));
}

fs::path folderOf(const fs::path& target) {
    return target.has_parent_path() ? target.parent_path() : fs::path(".");
}

// Beside the target, as a rename cannot cross file systems.
fs::path hiddenBeside(const fs::path& target) {
    const std::string uuid = QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString();
    return folderOf(target) / ("." + uuid + target.extension().string());
}

// Writes all of `bytes` and makes them durable: a full disk or an I/O error shows at either
// step, and at each one it is an error. Then the file on the disk must be of their size.
// Returns the error number, or 0.
int writeWhole(int fd, std::string_view bytes) {
    const auto size = off_t(bytes.size());
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return n < 0 ? errno : EIO;
        }
        bytes.remove_prefix(std::size_t(n));
    }
    struct stat status {};
    if (::fsync(fd) != 0 || ::fstat(fd, &status) != 0) {
        return errno;
    }
    return status.st_size == size ? 0 : EIO;
}

} // namespace

ReportFiles::~ReportFiles() {
    for (const Staged& file : m_files) {
        drop(file);
    }
}

void ReportFiles::drop(const Staged& file) {
    if (!file.hidden.empty()) {
        ::unlink(file.hidden.c_str());
    }
    ::close(file.fd);
}

void ReportFiles::add(const fs::path& target, std::string_view bytes, const Check& check) {
    const fs::path hidden = hiddenBeside(target);
    // Readable by others as a file written in place would be: the kernel applies the umask, as
    // it does there (changing the umask here would change it for every thread of the program).
    // Nameless until written and locked, so no clean-up ever sees it unlocked.
    int fd = ::open(folderOf(target).c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0666);
    const bool nameless = fd >= 0;
    if (!nameless && (errno == EOPNOTSUPP || errno == EISDIR)) {
        // A file system without nameless files (FAT, some network shares): named at once, and
        // empty until locked; a clean-up leaves an empty file alone.
        fd = ::open(hidden.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    }
    if (fd < 0) {
        throw writeFailure(target, errno);
    }
    Staged file{target, nameless ? fs::path() : hidden, fd};
    auto removeFile = qScopeGuard([&file] { drop(file); });
    if (const int error = ReportLeftovers::hold(fd); error != 0) {
        throw writeFailure(target, error);
    }
    if (const int error = writeWhole(fd, bytes); error != 0) {
        throw writeFailure(target, error);
    }
    if (nameless) {
        // The way to name a nameless file without privileges (linkat(2)).
        const std::string self = "/proc/self/fd/" + std::to_string(fd);
        if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, hidden.c_str(), AT_SYMLINK_FOLLOW) != 0) {
            throw writeFailure(target, errno);
        }
        file.hidden = hidden;
    }
    if (check) {
        check(hidden);
    }
    removeFile.dismiss();
    m_files.push_back(std::move(file));
}

void ReportFiles::commit() {
    // The one failure of a rename that can be seen coming; seen late, the files before would
    // already be in place.
    for (const Staged& file : m_files) {
        struct stat status {};
        if (::stat(file.target.c_str(), &status) == 0 && S_ISDIR(status.st_mode)) {
            throw writeFailure(file.target, EISDIR);
        }
    }
    std::set<fs::path> folders;
    for (Staged& file : m_files) {
        if (::rename(file.hidden.c_str(), file.target.c_str()) != 0) {
            throw writeFailure(file.target, errno);
        }
        file.hidden.clear();
        folders.insert(folderOf(file.target));
    }
    // The renames themselves reach the disk; the files are in place whether or not this succeeds.
    for (const fs::path& path : folders) {
        const int folder = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (folder >= 0) {
            ::fsync(folder);
            ::close(folder);
        }
    }
}

void ReportFiles::checkFolder(const fs::path& target) {
    if (::access(folderOf(target).c_str(), W_OK | X_OK) != 0) {
        throw writeFailure(target, errno);
    }
}

} // namespace skelvane
