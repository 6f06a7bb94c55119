/*
 * Turns inotify events on the lock file's folder into keepLock calls on the writer. The
 * constructor opens the inotify descriptor and ties a Qt notifier to it; each wake-up makes
 * readEvents drain the descriptor and pass the writer one call at most, however many events named
 * the file.
 */
#include "store/LockFileWatch.h"

#include "debug/Log.h"
#include "store/LogStore.h"
#include "store/LogWriter.h"

#include <QSocketNotifier>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include <sys/inotify.h>
#include <unistd.h>

namespace skelvane {

LockFileWatch::LockFileWatch(LogWriter& writer, QObject* parent)
    : QObject(parent), m_writer(writer) {
    const std::filesystem::path lockFile = writer.store().lockFile();
    if (lockFile.empty()) {
        return;
    }
    m_name = lockFile.filename().string();
    m_fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    // The folder is watched, not the file, because a file's own watch stays with its inode and
    // would miss a replacement that arrives under the same name.
    if (m_fd >= 0 && ::inotify_add_watch(m_fd, lockFile.parent_path().c_str(),
                                         IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO) < 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    if (m_fd < 0) {
        // The next write still takes the lock again, as without the watch.
        Log::debug([&] {
            return "log store: the lock file's folder cannot be watched: " +
                   std::string(std::strerror(errno));
        });
        return;
    }
    m_notifier = std::make_unique<QSocketNotifier>(m_fd, QSocketNotifier::Read);
    connect(m_notifier.get(), &QSocketNotifier::activated, this, &LockFileWatch::readEvents);
}

LockFileWatch::~LockFileWatch() {
    // The notifier goes first, since it must not outlive the descriptor it polls.
    m_notifier.reset();
    if (m_fd >= 0) {
        ::close(m_fd);
    }
}

void LockFileWatch::readEvents() {
    alignas(inotify_event) char buffer[4096];
    bool touched = false;
    for (;;) {
        const ssize_t length = ::read(m_fd, buffer, sizeof buffer);
        // The descriptor is non-blocking, so an empty queue gives -1 here and ends the loop.
        if (length <= 0) {
            break;
        }
        for (ssize_t at = 0; at < length;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            // Events lost to a full queue may have named it.
            touched = touched || (event->mask & IN_Q_OVERFLOW) != 0 ||
                      (event->len > 0 && m_name == event->name);
            // Records vary in length: a 16-byte header with a 16-byte padded name moves `at` by
            // 32.
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
    }
    if (touched) {
        m_writer.run([](LogStore& store) { store.keepLock(); });
    }
}

} // namespace skelvane
