#include "report/ReportFiles.h"

#include "report/ReportError.h"
#include "report/ReportLeftovers.h"

#include <QScopeGuard>
#include <QUuid>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <set>
#include <string>
#include <sys/file.h>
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

// A rename's refusals that can be seen coming: a folder in the way, a name longer than the file
// system takes. Returns the error number, or 0.
int unfitTarget(const fs::path& target) {
    struct stat status {};
    if (::stat(target.c_str(), &status) == 0 && S_ISDIR(status.st_mode)) {
        return EISDIR;
    }
    const long longest = ::pathconf(folderOf(target).c_str(), _PC_NAME_MAX);
    return longest > 0 && target.filename().string().size() > std::size_t(longest) ? ENAMETOOLONG
                                                                                   : 0;
}

// Once swapped under a hidden name, the earlier file must stay out of a clean-up's reach until
// it is put back or goes: held here when it can be. One that cannot be opened or locked here is
// out of a clean-up's reach as well. Returns the descriptor, or -1.
int holdEarlier(const fs::path& target) {
    const int fd = ::open(target.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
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
    if (file.earlier >= 0) {
        ::close(file.earlier);
    }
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
    // The refusals of a rename that can be seen coming, seen before any file is touched.
    for (const Staged& file : m_files) {
        if (const int error = unfitTarget(file.target); error != 0) {
            throw writeFailure(file.target, error);
        }
    }
    {
        const std::lock_guard lock(m_committing);
        if (m_cancelled) {
            throw ReportFailure(std::string("the export was cancelled"));
        }
        const Staged* failed = nullptr;
        if (const int error = place(failed); error != 0) {
            throw writeFailure(failed->target, error);
        }
    }
    std::set<fs::path> folders;
    for (Staged& file : m_files) {
        if (file.swapped) {
            ::unlink(file.hidden.c_str()); // the earlier file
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

int ReportFiles::place(const Staged*& failed) {
    for (Staged& file : m_files) {
        if (const int error = placeOne(file); error != 0) {
            for (Staged& done : m_files) {
                if (done.swapped) {
                    ::renameat2(AT_FDCWD, done.hidden.c_str(), AT_FDCWD, done.target.c_str(),
                                RENAME_EXCHANGE);
                } else if (done.placed) {
                    ::rename(done.target.c_str(), done.hidden.c_str());
                }
                done.placed = done.swapped = false;
            }
            failed = &file;
            return error;
        }
    }
    return 0;
}

int ReportFiles::placeOne(Staged& file) {
    struct stat status {};
    if (::lstat(file.target.c_str(), &status) != 0) {
        // Nothing there: on a later refusal, a rename takes it back.
        file.placed = ::rename(file.hidden.c_str(), file.target.c_str()) == 0;
        return file.placed ? 0 : errno;
    }
    if (S_ISREG(status.st_mode)) {
        file.earlier = holdEarlier(file.target);
    }
    if (::renameat2(AT_FDCWD, file.hidden.c_str(), AT_FDCWD, file.target.c_str(),
                    RENAME_EXCHANGE) == 0) {
        file.placed = file.swapped = true;
        return 0;
    }
    if (errno != EINVAL) {
        return errno;
    }
    // The file system cannot swap names: the earlier file is replaced outright, and this one
    // stays in its place whatever comes next, rather than leave nothing there.
    if (::rename(file.hidden.c_str(), file.target.c_str()) != 0) {
        return errno;
    }
    file.hidden.clear();
    return 0;
}

void ReportFiles::cancel() {
    const std::lock_guard lock(m_committing);
    m_cancelled = true;
}

void ReportFiles::checkFolder(const fs::path& target) {
    if (::access(folderOf(target).c_str(), W_OK | X_OK) != 0) {
        throw writeFailure(target, errno);
    }
}

} // namespace skelvane
