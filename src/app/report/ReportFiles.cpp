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

// Beside the target, as a rename cannot cross file systems. `tag` goes between the UUID and the
// extension.
fs::path hiddenBeside(const fs::path& target, std::string_view tag = {}) {
    const std::string uuid = QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString();
    return folderOf(target) / ("." + uuid + std::string(tag) + target.extension().string());
}

// Where an earlier file waits while the new one takes its place, where names cannot be swapped:
// a name no clean-up of leftovers takes, so that an earlier file that could not be put back is
// kept whatever comes next.
fs::path asideBeside(const fs::path& target) {
    return hiddenBeside(target, ".earlier");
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
    if (!file.placed && !file.hidden.empty()) {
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
            throw placeFailure(failed->target, error);
        }
    }
    std::set<fs::path> folders;
    for (Staged& file : m_files) {
        if (!file.earlierAt.empty()) {
            ::unlink(file.earlierAt.c_str());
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
                takeBack(done);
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
        file.placed = true;
        file.earlierAt = file.hidden;
        return 0;
    }
    // The file system (FAT, some network shares) or a filter of system calls refuses to swap
    // two names: the earlier file moves aside first, then this one takes its place, and for
    // that moment the target has no file. A refusal of either rename is the target's (an
    // immutable file, another user's in a sticky folder).
    const fs::path aside = asideBeside(file.target);
    if (::rename(file.target.c_str(), aside.c_str()) != 0) {
        return errno;
    }
    file.earlierAt = aside; // put back with the others on a refusal, this one's included
    file.placed = ::rename(file.hidden.c_str(), file.target.c_str()) == 0;
    return file.placed ? 0 : errno;
}

void ReportFiles::takeBack(Staged& file) {
    if (!file.earlierAt.empty()) {
        putBack(file);
    } else if (file.placed) {
        // There was nothing: the new file goes back under its hidden name, and with the object.
        file.placed = ::rename(file.target.c_str(), file.hidden.c_str()) != 0;
    }
}

void ReportFiles::putBack(Staged& file) {
    // Over the new file, if it is in place: a plain rename, which every file system does, and
    // which never leaves the target without a file.
    if (::rename(file.earlierAt.c_str(), file.target.c_str()) == 0) {
        if (file.earlierAt == file.hidden) {
            file.hidden.clear(); // the new file went with the rename
        }
        file.earlierAt.clear();
        file.placed = false;
        return;
    }
    // Kept where it is, never removed. Swapped under the new file's hidden name, it moves to
    // one that no clean-up takes, if it can.
    file.kept = true;
    if (file.earlierAt == file.hidden) {
        const fs::path aside = asideBeside(file.target);
        if (::rename(file.earlierAt.c_str(), aside.c_str()) == 0) {
            file.earlierAt = aside;
        }
    }
}

ReportFailure ReportFiles::placeFailure(const fs::path& target, int error) const {
    std::string text = writeFailure(target, error).what();
    for (const Staged& file : m_files) {
        if (file.kept) {
            text += "; the earlier file " + file.target.string() + " is kept as " +
                    file.earlierAt.string();
        }
    }
    return ReportFailure(text);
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
