/*
 * Asks the desktop's file manager over D-Bus to show files, and opens their folders instead when
 * the bus is not connected or the call fails. showItems() does not wait: the handler runs later
 * from the event loop, with its own copy of the paths and no use of this object.
 */
#include "platform/FileManager.h"

#include "debug/Log.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

namespace skelvane {

namespace {

// Opens each folder once, in order of first appearance: /a/x, /a/y and /b/z open /a, then /b.
void openFolders(const QStringList& paths) {
    QStringList folders;
    for (const QString& path : paths) {
        const QString folder = QFileInfo(path).absolutePath();
        if (!folders.contains(folder)) {
            folders.append(folder);
            QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
        }
    }
}

} // namespace

void DesktopFileManager::showItems(const QStringList& paths) {
    if (paths.isEmpty()) {
        return;
    }
    if (!m_bus.isConnected()) {
        openFolders(paths);
        return;
    }
    QStringList uris;
    for (const QString& path : paths) {
        // Fully encoded, so that a space or # in a name becomes %20 or %23 and the URI stays
        // whole.
        uris.append(QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded));
    }
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"),
        QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
    call << uris << QString(); // no startup notification ID
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call));
    // The watcher has no parent, so its handler has to delete it.
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                     [paths](QDBusPendingCallWatcher* done) {
                         done->deleteLater();
                         const QDBusPendingReply<> reply = *done;
                         if (reply.isError()) {
                             Log::debug([&] {
                                 return "file manager: " + reply.error().message().toStdString() +
                                        "; opening the folders";
                             });
                             openFolders(paths);
                         }
                     });
}

} // namespace skelvane
