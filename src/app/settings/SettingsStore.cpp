#include "settings/SettingsStore.h"

#include "settings/DamagedFile.h"
#include "texts/JsonText.h"

#include <QCoreApplication>
#include <QFileSystemWatcher>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace skelvane {

namespace {

std::runtime_error systemError(const std::string& what, const std::string& path) {
    return std::runtime_error(what + " " + path + ": " + std::strerror(errno));
}

// Closes a descriptor when it goes out of scope.
struct Descriptor {
    int fd;
    ~Descriptor() {
        if (fd >= 0) {
            ::close(fd);
        }
    }
};

// The file a write replaces: the settings file itself, or the file its symbolic links lead to, so
// that a settings file linked from elsewhere (a folder of dotfiles) stays a link. Absent when the
// links go round or run longer than the kernel would follow.
std::optional<std::string> linkTarget(const std::string& path) {
    constexpr int maxLinks = 40; // the kernel's own limit
    std::filesystem::path current = path;
    for (int links = 0; links <= maxLinks; ++links) {
        std::error_code error;
        const auto target = std::filesystem::read_symlink(current, error);
        if (error) {
            // Not a link, or nothing there: this is the file to write.
            return current.string();
        }
        current = target.is_absolute() ? target : current.parent_path() / target;
    }
    return std::nullopt;
}

// The settings file's text, or why it could not be had. Only a regular file of at most
// maxFileSize bytes is read: the open does not wait for a writer (a pipe put in its place), and a
// device or an oversized file is never read into memory.
struct FileText {
    enum class Outcome {
        read,
        damaged,   // what is there can never be settings: not a regular file, or too large
        readError, // the file may be good: an open or read that failed (EACCES, EIO, EMFILE)
    };
    Outcome outcome = Outcome::read;
    std::string text;
    std::string problem; // empty when the text was read
};

FileText readError(const std::string& path) {
    return {FileText::Outcome::readError, {}, "cannot read " + path + ": " + std::strerror(errno)};
}

FileText damaged(std::string problem) {
    return {FileText::Outcome::damaged, {}, std::move(problem)};
}

FileText readSettingsFile(const std::string& path) {
    const Descriptor in{::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC)};
    struct stat info {};
    if (in.fd < 0) {
        const FileText failure = readError(path);
        // A socket (or a device without a driver) cannot even be opened for reading.
        if (::stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
            return damaged("is not a regular file");
        }
        return failure;
    }
    if (::fstat(in.fd, &info) != 0) {
        return readError(path);
    }
    if (!S_ISREG(info.st_mode)) {
        return damaged("is not a regular file");
    }
    const std::string tooLarge = "is larger than 1 MiB";
    if (info.st_size > static_cast<off_t>(SettingsStore::maxFileSize)) {
        return damaged(tooLarge);
    }
    // One byte more than allowed tells a file that grew since the fstat.
    std::string text(SettingsStore::maxFileSize + 1, '\0');
    std::size_t length = 0;
    while (length < text.size()) {
        const auto n = ::read(in.fd, text.data() + length, text.size() - length);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            return readError(path);
        }
        if (n == 0) {
            break;
        }
        length += static_cast<std::size_t>(n);
    }
    if (length > SettingsStore::maxFileSize) {
        return damaged(tooLarge);
    }
    text.resize(length);
    return {FileText::Outcome::read, std::move(text), {}};
}

// Holds an exclusive lock on the folder's lock file, so that two processes that change settings
// at once do not lose each other's change.
class FolderLock {
public:
    explicit FolderLock(const std::string& folder)
        : m_fd{::open((folder + "/.settings.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600)} {
        if (m_fd.fd < 0 || ::flock(m_fd.fd, LOCK_EX) != 0) {
            throw systemError("cannot lock", folder);
        }
    }

private:
    Descriptor m_fd;
};

} // namespace

SettingsStore::SettingsStore(std::string folder, Warning warning, QObject* parent)
    : QObject(parent), m_folder(std::move(folder)), m_file(m_folder + "/settings.json"),
      m_warning(std::move(warning)) {}

SettingsStore::~SettingsStore() = default;

void SettingsStore::registerDefaults(nlohmann::json defaults) {
    m_defaults = std::move(defaults);
}

std::optional<nlohmann::json> SettingsStore::value(std::string_view key) const {
    refresh();
    const std::string name(key);
    if (const auto it = m_stored.find(name); it != m_stored.end()) {
        return *it;
    }
    if (const auto it = m_defaults.find(name); it != m_defaults.end()) {
        return *it;
    }
    return std::nullopt;
}

std::optional<std::string> SettingsStore::readProblem() const {
    refresh();
    return m_readError.empty() ? std::nullopt : std::optional(m_readError);
}

bool SettingsStore::boolValue(std::string_view key) const {
    const auto v = value(key);
    return v && v->is_boolean() && v->get<bool>();
}

std::int64_t SettingsStore::integerValue(std::string_view key) const {
    const auto v = value(key);
    if (v && v->is_number_integer() &&
        (!v->is_number_unsigned() || v->get<std::uint64_t>() <= INT64_MAX)) {
        return v->get<std::int64_t>();
    }
    return 0;
}

double SettingsStore::doubleValue(std::string_view key) const {
    const auto v = value(key);
    return v && v->is_number() ? v->get<double>() : 0.0;
}

std::string SettingsStore::textValue(std::string_view key) const {
    const auto v = value(key);
    return v && v->is_string() ? v->get<std::string>() : std::string();
}

SettingsStore::FileIdentity SettingsStore::identity() const {
    struct stat info {};
    if (::stat(m_file.c_str(), &info) != 0) {
        // Only a missing file is no file; a folder that cannot be entered hides one that may be
        // there.
        FileIdentity none;
        if (errno != ENOENT && errno != ENOTDIR) {
            none.error = errno;
        }
        return none;
    }
    return {info.st_dev, info.st_ino,
            static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec,
            static_cast<std::int64_t>(info.st_size)};
}

void SettingsStore::refresh(bool reread) const {
    const FileIdentity now = identity();
    if (!reread && m_readOnce && now == m_read && m_readError.empty()) {
        return;
    }
    FileText file;
    if (now.error != 0) {
        errno = now.error;
        file = readError(m_file);
    } else if (now.size >= 0) {
        file = readSettingsFile(m_file);
    }
    if (file.outcome == FileText::Outcome::readError) {
        // The file may well be good: keep what was read last, and try again at the next read.
        if (m_readError.empty() && m_warning) {
            m_warning(file.problem +
                      (m_readOnce ? "; keeping the settings read before" : "; using the defaults") +
                      " until it can be read");
        }
        m_readError = file.problem;
        return;
    }
    nlohmann::json stored = nlohmann::json::object();
    bool damaged = false;
    if (file.outcome == FileText::Outcome::read && now.size >= 0) {
        const auto parsed = JsonText::parse(file.text);
        if (parsed.is_object()) {
            stored = parsed;
        } else {
            file.problem =
                parsed.is_discarded() ? "is not valid JSON" : "does not hold a JSON object";
            damaged = true;
        }
    } else if (file.outcome == FileText::Outcome::damaged) {
        damaged = true;
    }
    // Another process changed the file, or a file that could not be read is now read.
    const bool announce =
        (m_readOnce && now != m_read) || (!m_readError.empty() && stored != m_stored);
    if (announce && QCoreApplication::instance() != nullptr) {
        // Queued, so that a read inside a slot cannot recurse; whichever notices first (a read or
        // the folder watch) announces it, once.
        QMetaObject::invokeMethod(const_cast<SettingsStore*>(this), &SettingsStore::changed,
                                  Qt::QueuedConnection);
    }
    m_readOnce = true;
    m_readError.clear();
    m_read = now;
    m_stored = std::move(stored);
    m_damaged = damaged;
    if (damaged && m_warning) {
        m_warning("settings file " + m_file + " " + file.problem +
                  "; using the defaults (the next change keeps it as " +
                  damagedFile().value_or(m_file) + ".damaged-…)");
    }
}

std::optional<std::string> SettingsStore::damagedFile() const {
    const auto target = linkTarget(m_file);
    struct stat info {};
    if (target && ::stat(target->c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
        // A link to a device, a pipe or a folder: the link itself is put aside, so that nothing
        // outside the settings folder is moved or replaced.
        return m_file;
    }
    return target;
}

void SettingsStore::set(std::string_view key, nlohmann::json value) {
    std::error_code error;
    std::filesystem::create_directories(m_folder, error);
    if (error) {
        throw std::runtime_error("cannot create " + m_folder + ": " + error.message());
    }
    const FolderLock lock(m_folder);
    // Read anew even when the file looks unchanged: a change of its mode alone (chmod 000)
    // leaves its time and size as they were, and a file that cannot be read is never written
    // over.
    refresh(true);
    if (!m_readError.empty()) {
        // Writing now would replace settings that were only out of reach for a moment.
        throw std::runtime_error(m_readError);
    }
    const auto target = m_damaged ? damagedFile() : linkTarget(m_file);
    if (!target) {
        throw std::runtime_error("cannot write " + m_file + ": too many levels of symbolic links");
    }
    if (m_damaged) {
        keepDamagedFile(*target);
    }
    nlohmann::json next = m_stored;
    next[std::string(key)] = std::move(value);
    const auto text = JsonText::pretty(next);
    if (!text) {
        throw std::runtime_error("cannot encode the settings as JSON");
    }
    writeAtomically(*target, *text);
    m_stored = std::move(next);
    m_read = identity();
    m_damaged = false;
    Q_EMIT changed();
}

void SettingsStore::writeAtomically(const std::string& file, const std::string& text) {
    // The new file is made in the target's folder, as a rename cannot cross file systems.
    std::string temporary = file + ".XXXXXX";
    const Descriptor out{::mkstemp(temporary.data())};
    if (out.fd < 0) {
        throw systemError("cannot create a file beside", file);
    }
    const auto discard = [&](const char* what) {
        const auto failure = systemError(what, temporary);
        ::unlink(temporary.c_str());
        return failure;
    };
    std::size_t written = 0;
    while (written < text.size()) {
        const auto n = ::write(out.fd, text.data() + written, text.size() - written);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            throw discard("cannot write");
        }
        written += static_cast<std::size_t>(n);
    }
    if (::fchmod(out.fd, 0644) != 0 || ::fsync(out.fd) != 0) {
        throw discard("cannot write");
    }
    if (::rename(temporary.c_str(), file.c_str()) != 0) {
        throw discard("cannot replace the settings with");
    }
    // Make the rename itself durable.
    const std::string folderPath = std::filesystem::path(file).parent_path().string();
    const Descriptor folder{::open(folderPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
    if (folder.fd >= 0) {
        ::fsync(folder.fd);
    }
}

void SettingsStore::watchForChanges() {
    if (m_watcher != nullptr) {
        return;
    }
    std::error_code error;
    std::filesystem::create_directories(m_folder, error);
    refresh();
    m_watcher = new QFileSystemWatcher(this);
    // The folder, not the file: an atomic write replaces the file, which ends a watch on it.
    m_watcher->addPath(QString::fromStdString(m_folder));
    connect(m_watcher, &QFileSystemWatcher::directoryChanged, this, [this] { refresh(); });
}

} // namespace skelvane
