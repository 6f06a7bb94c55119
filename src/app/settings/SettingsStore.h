#pragma once

#include <QObject>

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>

class QFileSystemWatcher;

namespace skelvane {

// The user's settings: one JSON object in settings.json of a folder, under registered defaults
// that are never written. Values keep their JSON types. Every read notices a change of the file
// made by another process; every write replaces the whole file atomically, so a crash leaves
// either the old or the new file; a settings file that is a symbolic link stays one, and the file
// it leads to is replaced. A file read whole that is not a JSON object, that is not a regular file
// (a pipe, a device) or that is larger than maxFileSize is damaged and not overwritten: reads give
// the defaults, one warning is given, and the next write keeps the damaged file beside the new one
// as settings.json.damaged-<seconds since 1970>, with "-2", "-3", ... added when that name is
// taken. A link to something other than a regular file is itself kept aside that way. A file that
// could not be read (a failed open or read, or a folder that cannot be entered) is no damage:
// reads keep the values read before (the defaults when none were), one warning is given, every read
// tries again, and a write is refused until the file can be read.
class SettingsStore : public QObject {
    Q_OBJECT

public:
    // Receives the one-line warning about a damaged file (standard error or the debug log).
    using Warning = std::function<void(const std::string&)>;

    // Far above any real settings file; a larger one counts as damaged.
    static constexpr std::size_t maxFileSize = 1 << 20;

    SettingsStore(std::string folder, Warning warning, QObject* parent = nullptr);
    ~SettingsStore() override;

    const std::string& filePath() const { return m_file; }

    // The values read for keys that have no stored value; kept in memory only.
    void registerDefaults(nlohmann::json defaults);

    // The stored value, else the registered one, else absent.
    std::optional<nlohmann::json> value(std::string_view key) const;
    // Why the file could not be read at the last read (reading it again first); absent when it
    // was read, is missing or is damaged.
    std::optional<std::string> readProblem() const;

    // Typed reads: a missing value, or one of another JSON type, reads as false, 0 or "".
    bool boolValue(std::string_view key) const;
    std::int64_t integerValue(std::string_view key) const; // integers only
    double doubleValue(std::string_view key) const;        // any number
    std::string textValue(std::string_view key) const;

    // Stores one value; throws std::runtime_error when the file cannot be written, or cannot be
    // read first (so that the write would lose the other values).
    void set(std::string_view key, nlohmann::json value);

    // Starts watching the folder (creating it) so that another process's change raises changed()
    // while an event loop runs.
    void watchForChanges();

Q_SIGNALS:
    // A value changed: after this store's own write, or when the file was replaced or removed by
    // another process (seen while watching, or by the next read).
    void changed();

private:
    struct FileIdentity {
        dev_t device = 0;
        ino_t inode = 0;
        std::int64_t modified = 0; // nanoseconds
        std::int64_t size = -1;    // -1: no file
        int error = 0;             // why the file could not be looked at (EACCES), else 0
        bool operator==(const FileIdentity&) const = default;
    };

    // Re-reads the file when it is not the one last read (always with `reread`), and then
    // announces the change.
    void refresh(bool reread = false) const;
    FileIdentity identity() const;
    // The file that a write keeps aside while the settings are damaged; absent when links go round.
    std::optional<std::string> damagedFile() const;
    void writeAtomically(const std::string& file, const std::string& text);

    std::string m_folder;
    std::string m_file;
    Warning m_warning;
    nlohmann::json m_defaults = nlohmann::json::object();
    mutable nlohmann::json m_stored = nlohmann::json::object();
    mutable FileIdentity m_read;
    mutable bool m_readOnce = false;
    mutable bool m_damaged = false;
    // Why the last read failed (EACCES, EIO, EMFILE); empty when it did not.
    mutable std::string m_readError;
    QFileSystemWatcher* m_watcher = nullptr;
};

} // namespace skelvane
