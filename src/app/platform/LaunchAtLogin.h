#pragma once

#include "environment/AppPaths.h"

#include <QObject>
#include <QString>

namespace skelvane {

// Opening at login: an XDG autostart entry, <configHome>/autostart/skelvane.desktop, that starts
// the program when the user logs in. Whether it is on is whether the entry is there; nothing of
// it is kept in the program's settings.
class LaunchAtLogin final : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool enabled READ enabled WRITE setEnabled NOTIFY enabledChanged)

public:
    // `program` is the executable the entry starts.
    LaunchAtLogin(QString entryPath, QString program, QObject* parent = nullptr);

    static QString entryPath(const AppPaths& paths);

    bool enabled() const;
    // Writes or removes the entry. A failure is written to the debug log and leaves the entry as
    // it was; enabledChanged() fires either way, so a switch shows the state that holds.
    void setEnabled(bool on);

    // Has every view read the entry anew: it may have been added or removed outside the program.
    void refresh() { Q_EMIT enabledChanged(); }

    // The entry's text; the program's path is quoted by the desktop-entry rules.
    static QByteArray entryText(const QString& program);

Q_SIGNALS:
    void enabledChanged();

private:
    QString m_entryPath;
    QString m_program;
};

} // namespace skelvane
