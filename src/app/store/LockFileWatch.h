#pragma once

#include <QObject>

#include <memory>
#include <string>

class QSocketNotifier;

namespace skelvane {

class LogWriter;

// Keeps the log's lock file held for the whole run: when it is removed or replaced, the store
// takes it again as soon as the write queue reaches it, behind the writes queued before (see
// LogStore::keepLock), so that a copy
// started meanwhile finds the log kept instead of taking a lock of its own and writing the same
// log. Watches the log's folder with inotify, which opens none of the log's files. Lives on the
// thread that made it (the main thread); watches nothing for a store without a lock file.
class LockFileWatch final : public QObject {
    Q_OBJECT

public:
    explicit LockFileWatch(LogWriter& writer, QObject* parent = nullptr);
    ~LockFileWatch() override;
    LockFileWatch(const LockFileWatch&) = delete;
    LockFileWatch& operator=(const LockFileWatch&) = delete;

private:
    void readEvents();

    LogWriter& m_writer;
    std::string m_name; // the lock file's name in the folder
    int m_fd = -1;
    std::unique_ptr<QSocketNotifier> m_notifier;
};

} // namespace skelvane
