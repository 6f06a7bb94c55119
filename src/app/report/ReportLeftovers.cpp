#include "report/ReportLeftovers.h"

#include "texts/TextCase.h"

#include <QDir>

#include <cerrno>
#include <fcntl.h>
#include <regex>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace skelvane::ReportLeftovers {

namespace {

namespace fs = std::filesystem;

// The one file descriptor of a candidate, closed on every path.
struct Opened {
    explicit Opened(int descriptor) : fd(descriptor) {}
    ~Opened() {
        if (fd >= 0) {
            ::close(fd);
        }
    }
    Opened(const Opened&) = delete;
    Opened& operator=(const Opened&) = delete;
    int fd;
};

// Opens a file only when it looks like one of ours before it is opened: a regular file of this
// user. Anything else named like it (a FIFO, a device, planted by another user in a shared folder)
// is never opened, as opening it could wait for good or act on it; O_NONBLOCK keeps a name
// swapped in meanwhile from holding the open, and `unused` checks what was opened. Returns the
// descriptor, or -1.
int openIfOurs(const fs::path& path) {
    struct stat status {};
    if (::lstat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode) ||
        status.st_uid != ::geteuid()) {
        return -1;
    }
    return ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
}

// Ours when this user's, of the kind expected, and no export holds it.
bool unused(const Opened& opened, bool folder) {
    struct stat status {};
    return opened.fd >= 0 && ::fstat(opened.fd, &status) == 0 && status.st_uid == ::geteuid() &&
           (folder ? S_ISDIR(status.st_mode) : S_ISREG(status.st_mode)) &&
           ::flock(opened.fd, LOCK_EX | LOCK_NB) == 0;
}

// The file starts as the program's files of that kind do. An empty one may be another export's,
// made a moment ago and not locked yet.
bool startsAsOurs(int fd, const std::string& extension) {
    char head[16] = {};
    const ssize_t n = ::pread(fd, head, sizeof head, 0);
    if (n <= 0) {
        return false;
    }
    const std::string start(head, std::size_t(n));
    if (extension == "pdf") {
        return start.rfind("%PDF-", 0) == 0;
    }
    return start.rfind("start,end,", 0) == 0 || start.rfind("hour_start,", 0) == 0;
}

void removeHiddenFiles(const fs::path& folder) {
    // The UUID as QUuid writes it (lower case); the extension as the target's.
    static const std::regex hidden(
        R"(\.[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}\.([pP][dD][fF]|[cC][sS][vV]))");
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error)) {
        const std::string name = entry.path().filename().string();
        std::smatch match;
        if (!std::regex_match(name, match, hidden)) {
            continue;
        }
        const std::string extension = lowerCased(match[1].str());
        const Opened file(openIfOurs(entry.path()));
        if (unused(file, false) && startsAsOurs(file.fd, extension)) {
            ::unlink(entry.path().c_str());
        }
    }
}

void removePageFolders(const fs::path& temporary) {
    static const std::regex page(R"(Skelvane-[A-Za-z0-9]{6})");
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(temporary, error)) {
        if (!std::regex_match(entry.path().filename().string(), page)) {
            continue;
        }
        const Opened folder(
            ::open(entry.path().c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (!unused(folder, true)) {
            continue;
        }
        std::vector<fs::path> files;
        bool ours = true;
        for (const auto& inside : fs::directory_iterator(entry.path(), error)) {
            const std::string name = inside.path().filename().string();
            ours = ours && (name == "report.html" || name == "printed.pdf") &&
                   inside.is_regular_file(error) && !inside.is_symlink(error);
            files.push_back(inside.path());
        }
        // An empty folder may be another export's, made a moment ago and not locked yet.
        if (!ours || error || files.empty()) {
            continue;
        }
        for (const fs::path& file : files) {
            ::unlink(file.c_str());
        }
        ::rmdir(entry.path().c_str());
    }
}

} // namespace

int hold(int fd) {
    while (::flock(fd, LOCK_EX) != 0) {
        if (errno != EINTR) {
            return errno;
        }
    }
    return 0;
}

void remove(const fs::path& folder) {
    removeHiddenFiles(folder.empty() ? fs::path(".") : folder);
    removePageFolders(QDir::tempPath().toStdString());
}

} // namespace skelvane::ReportLeftovers
