#include "settings/SettingsStore.h"

#include "settings/DamagedFile.h"
#include "settings/SettingsLeftovers.h"
#include "texts/JsonText.h"

#include <QCoreApplication>
#include <QFileSystemWatcher>

#include <algorithm>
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

// The settings folder's lock file: held by every write, so that two processes that change settings
// at once do not lose each other's change.
std::string lockFile(const std::string& folder) {
    return folder + "/.settings.lock";
}

// Holds an exclusive lock on the folder's lock file.
class FolderLock {
public:
    explicit FolderLock(const std::string& folder)
        : m_fd{::open(lockFile(folder).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600)} {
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
    if (const auto it = m_posted.find(key); it != m_posted.end()) {
        return it->second.value;
    }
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

SettingsStore::FileIdentity SettingsStore::identity(const std::string& file) {
    struct stat info {};
    if (::stat(file.c_str(), &info) != 0) {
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

SettingsStore::Contents SettingsStore::read(const std::string& file) {
    Contents contents;
    contents.identity = identity(file);
    FileText text;
    if (contents.identity.error != 0) {
        errno = contents.identity.error;
        text = readError(file);
    } else if (contents.identity.size >= 0) {
        text = readSettingsFile(file);
    }
    contents.problem = text.problem;
    if (text.outcome == FileText::Outcome::readError) {
        contents.readable = false;
    } else if (text.outcome == FileText::Outcome::damaged) {
        contents.damaged = true;
    } else if (contents.identity.size >= 0) {
        const auto parsed = JsonText::parse(text.text);
        if (parsed.is_object()) {
            contents.stored = parsed;
        } else {
            contents.problem =
                parsed.is_discarded() ? "is not valid JSON" : "does not hold a JSON object";
            contents.damaged = true;
        }
    }
    return contents;
}

void SettingsStore::refresh() const {
    const FileIdentity now = identity(m_file);
    if (m_readOnce && now == m_read && m_readError.empty()) {
        return;
    }
    std::uint64_t written = 0;
    {
        std::lock_guard lock(m_doneMutex);
        written = m_done;
    }
    Contents contents = read(m_file);
    if (!contents.readable) {
        // The file may well be good: keep what was read last, and try again at the next read.
        if (m_readError.empty() && m_warning) {
            m_warning(contents.problem +
                      (m_readOnce ? "; keeping the settings read before" : "; using the defaults") +
                      " until it can be read");
        }
        m_readError = contents.problem;
        return;
    }
    // Another process changed the file, or a file that could not be read is now read. What is
    // read is announced when it changes a value in use, whoever wrote it, even while a write of
    // this store's is under way: the posted values stay in use over it, and this store's own
    // write changes none.
    const bool known = m_readOnce || !m_readError.empty();
    const nlohmann::json before = known ? inUse() : nlohmann::json();
    m_readOnce = true;
    m_readError.clear();
    m_read = contents.identity;
    // Every value posted and done before the read began is in what it read.
    m_storedTicket = std::max(m_storedTicket, written);
    m_stored = std::move(contents.stored);
    m_damaged = contents.damaged;
    if (known && inUse() != before && QCoreApplication::instance() != nullptr) {
        // Queued, so that a read inside a slot cannot recurse; whichever notices first (a read or
        // the folder watch) announces it, once.
        QMetaObject::invokeMethod(const_cast<SettingsStore*>(this), &SettingsStore::changed,
                                  Qt::QueuedConnection);
    }
    if (m_damaged && m_warning) {
        m_warning("settings file " + m_file + " " + contents.problem +
                  "; using the defaults (the next change keeps it as " +
                  damagedFile(m_file).value_or(m_file) + ".damaged-…)");
    }
}

std::optional<std::string> SettingsStore::damagedFile(const std::string& file) {
    const auto target = linkTarget(file);
    struct stat info {};
    if (target && ::stat(target->c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
        // A link to a device, a pipe or a folder: the link itself is put aside, so that nothing
        // outside the settings folder is moved or replaced.
        return file;
    }
    return target;
}

void SettingsStore::set(std::string_view key, nlohmann::json value) {
    // After the values posted before, so that this one is the latest.
    {
        std::unique_lock lock(m_doneMutex);
        m_doneChanged.wait(lock, [this] { return m_done >= m_lastTicket; });
    }
    Written written = write(m_folder, m_file, std::string(key), std::move(value));
    if (const auto it = m_posted.find(key); it != m_posted.end()) {
        m_posted.erase(it);
    }
    m_storedTicket = m_lastTicket;
    m_stored = std::move(written.stored);
    m_read = written.identity;
    m_readOnce = true;
    m_readError.clear();
    m_damaged = false;
    Q_EMIT changed();
}

void SettingsStore::post(std::string_view key, nlohmann::json value, QObject* context,
                         Refused refused) {
    const std::string name(key);
    const std::uint64_t ticket = ++m_lastTicket;
    m_posted[name] = Posted{value, ticket};
    m_writes.run(
        [this, name, value = std::move(value)]() mutable {
            std::pair<std::optional<Written>, std::string> outcome;
            try {
                outcome.first = write(m_folder, m_file, name, std::move(value));
            } catch (const std::exception& error) {
                outcome.second = error.what();
            }
            {
                std::lock_guard lock(m_doneMutex);
                ++m_done;
            }
            m_doneChanged.notify_all();
            return outcome;
        },
        [this, name, ticket, context = QPointer<QObject>(context),
         refused = std::move(refused)](std::pair<std::optional<Written>, std::string> outcome) {
            posted(name, ticket, std::move(outcome.first), outcome.second, context, refused);
        });
    Q_EMIT changed();
}

void SettingsStore::posted(const std::string& key, std::uint64_t ticket,
                           std::optional<Written> written, const std::string& why,
                           const QPointer<QObject>& context, const Refused& refused) {
    const nlohmann::json before = inUse();
    // Unless the values read or written since are newer than this write's.
    if (written && ticket > m_storedTicket) {
        m_storedTicket = ticket;
        m_stored = std::move(written->stored);
        m_read = written->identity;
        m_readOnce = true;
        m_readError.clear();
        m_damaged = false;
    }
    // A later value of the key, still on its way, stays in use.
    if (const auto it = m_posted.find(key); it != m_posted.end() && it->second.ticket == ticket) {
        m_posted.erase(it);
    }
    if (inUse() != before) {
        Q_EMIT changed();
    }
    if (!written && refused && context) {
        refused(why);
    }
}

nlohmann::json SettingsStore::inUse() const {
    nlohmann::json values = m_stored;
    for (const auto& [key, posted] : m_posted) {
        values[key] = posted.value;
    }
    return values;
}

bool SettingsStore::finish(std::chrono::milliseconds limit) {
    std::unique_lock lock(m_doneMutex);
    const std::uint64_t until = m_lastTicket;
    return m_doneChanged.wait_for(lock, limit, [&] { return m_done >= until; });
}

SettingsStore::Written SettingsStore::write(const std::string& folder, const std::string& file,
                                            const std::string& key, nlohmann::json value) {
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) {
        throw std::runtime_error("cannot create " + folder + ": " + error.message());
    }
    const FolderLock lock(folder);
    // Read anew even when the file looks unchanged: a change of its mode alone (chmod 000)
    // leaves its time and size as they were, and a file that cannot be read is never written
    // over; another process may have changed it, too.
    Contents contents = read(file);
    if (!contents.readable) {
        // Writing now would replace settings that were only out of reach for a moment.
        throw std::runtime_error(contents.problem);
    }
    const auto target = contents.damaged ? damagedFile(file) : linkTarget(file);
    if (!target) {
        throw std::runtime_error("cannot write " + file + ": too many levels of symbolic links");
    }
    if (contents.damaged) {
        keepDamagedFile(*target);
    }
    nlohmann::json next = std::move(contents.stored);
    next[key] = std::move(value);
    const auto text = JsonText::pretty(next);
    if (!text) {
        throw std::runtime_error("cannot encode the settings as JSON");
    }
    writeAtomically(*target, *text);
    return {std::move(next), identity(file)};
}

void SettingsStore::writeAtomically(const std::string& file, const std::string& text) {
    // The new file is made in the target's folder, as a rename cannot cross file systems.
    std::string temporary = SettingsLeftovers::temporaryTemplate(file);
    const Descriptor out{::mkstemp(temporary.data())};
    if (out.fd < 0) {
        throw systemError("cannot create a file beside", file);
    }
    // The failure names the settings file: the temporary one is gone by then.
    const auto discard = [&](const char* what) {
        const auto failure = systemError(what, file);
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
        throw discard("cannot replace");
    }
    // Make the rename itself durable.
    const std::string folderPath = std::filesystem::path(file).parent_path().string();
    const Descriptor folder{::open(folderPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
    if (folder.fd >= 0) {
        ::fsync(folder.fd);
    }
}

void SettingsStore::removeLeftovers() {
    m_writes.start([folder = m_folder, file = m_file] {
        // Taken only when free: another process's write under way has its file there.
        const Descriptor lock{::open(lockFile(folder).c_str(), O_RDWR | O_CLOEXEC)};
        if (lock.fd < 0 || ::flock(lock.fd, LOCK_EX | LOCK_NB) != 0) {
            return;
        }
        SettingsLeftovers::remove(file);
        if (const auto target = linkTarget(file); target && *target != file) {
            SettingsLeftovers::remove(*target);
        }
    });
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
