#pragma once

#include "threads/WorkerThread.h"

#include <QObject>
#include <QPointer>

#include <nlohmann/json.hpp>

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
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
    // read first (so that the write would lose the other values). Waits on the disk, and for the
    // values posted before: for the command line, where nothing else waits on the caller.
    void set(std::string_view key, nlohmann::json value);

    // Told, on the store's thread, why a posted value was not stored.
    using Refused = std::function<void(const std::string& why)>;
    // Stores one value as set does, on a thread of its own, so that a disk that does not answer
    // holds up no caller: reads give the value at once (changed() is raised now), and the file
    // is written in the order the values were posted, so that the latest value of a key wins.
    // When the file cannot be written, the value stored before is in use again, changed() is
    // raised and `refused` is told why, unless `context` is gone by then.
    void post(std::string_view key, nlohmann::json value, QObject* context = nullptr,
              Refused refused = {});
    // Blocks until every value posted so far is written or refused, or the limit passed: true
    // when it is. What became of them is told later, by the event loop.
    bool finish(std::chrono::milliseconds limit);

    // Removes, on the writing thread, the temporary files that writes cut off in an earlier run
    // left (see SettingsLeftovers), unless another process is writing the settings just then.
    void removeLeftovers();

    // Starts watching the folder (creating it) so that another process's change raises changed()
    // while an event loop runs.
    void watchForChanges();

Q_SIGNALS:
    // After this store's own write or post, and once whenever another process's change of the
    // file (seen while watching, or by the next read) changes a value in use, also while a value
    // posted here waits to be written.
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

    // What the file holds.
    struct Contents {
        FileIdentity identity;
        nlohmann::json stored = nlohmann::json::object();
        bool damaged = false;
        std::string problem;  // why it is damaged, or why it could not be read
        bool readable = true; // false: it could not be read (it may well be good)
    };
    // The file after a write, as written.
    struct Written {
        nlohmann::json stored;
        FileIdentity identity;
    };
    // A posted value not yet written or refused, and its place in the order.
    struct Posted {
        nlohmann::json value;
        std::uint64_t ticket = 0;
    };

    // Re-reads the file when it is not the one last read, and then announces the change.
    void refresh() const;
    static FileIdentity identity(const std::string& file);
    static Contents read(const std::string& file);
    // Writes `key` into the file as it is now, under the folder's lock; safe on any thread, as it
    // touches no member. Throws std::runtime_error as set does.
    static Written write(const std::string& folder, const std::string& file, const std::string& key,
                         nlohmann::json value);
    // The file that a write keeps aside while the settings are damaged; absent when links go round.
    static std::optional<std::string> damagedFile(const std::string& file);
    static void writeAtomically(const std::string& file, const std::string& text);
    // Takes a posted value's outcome: the file as written, or why it was not.
    void posted(const std::string& key, std::uint64_t ticket, std::optional<Written> written,
                const std::string& why, const QPointer<QObject>& context, const Refused& refused);
    // The stored values with the posted ones over them.
    nlohmann::json inUse() const;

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
    // The posted values not yet written or refused, by key: the latest of each.
    std::map<std::string, Posted, std::less<>> m_posted;
    std::uint64_t m_lastTicket = 0;
    // The latest posted value that m_stored holds, so that a write's outcome told late does not
    // bring back older values.
    mutable std::uint64_t m_storedTicket = 0;
    // Posted values written or refused, counted by the writing thread, under m_doneMutex.
    mutable std::mutex m_doneMutex;
    std::condition_variable m_doneChanged;
    std::uint64_t m_done = 0;
    // Last: joined before the members its jobs use are gone.
    WorkerThread m_writes;
};

} // namespace skelvane
