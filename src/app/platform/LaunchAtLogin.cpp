/*
 * Switches starting at login on and off by writing or deleting one desktop entry. setEnabled()
 * takes the text from entryText(), which escapes the program's path, and swaps the finished file
 * into place. enabled() looks at the disk on each call, so there is no stored state to keep in
 * step.
 */
#include "platform/LaunchAtLogin.h"

#include "debug/Log.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace skelvane {

namespace {

// The Exec key's argument: quoted, with the characters the desktop-entry format reserves inside
// quotes escaped, then with every backslash doubled for the string value and "%" written as "%%" (a
// field code otherwise).
QString execArgument(const QString& program) {
    // For example, /opt/a$b leaves the loop as /opt/a\$b and ends as "/opt/a\\$b". The doubling
    // has to follow the loop, because it must cover the backslashes added there too; a backslash
    // in the path itself ends up as four.
    QString quoted;
    for (const QChar c : program) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\') {
            quoted += u'\\';
        }
        quoted += c;
    }
    quoted = u'"' + quoted + u'"';
    quoted.replace(u'\\', QStringLiteral("\\\\"));
    quoted.replace(u'%', QStringLiteral("%%"));
    return quoted;
}

} // namespace

LaunchAtLogin::LaunchAtLogin(QString entryPath, QString program, QObject* parent)
    : QObject(parent), m_entryPath(std::move(entryPath)), m_program(std::move(program)) {}

QString LaunchAtLogin::entryPath(const AppPaths& paths) {
    return QString::fromStdString(paths.configHome) + QStringLiteral("/autostart/skelvane.desktop");
}

bool LaunchAtLogin::enabled() const {
    return QFileInfo::exists(m_entryPath);
}

QByteArray LaunchAtLogin::entryText(const QString& program) {
    QString text = QStringLiteral("[Desktop Entry]\n"
                                  "Type=Application\n"
                                  "Name=Skelvane\n"
                                  "Comment=Keeps evidence of your home internet connection\n"
                                  "Icon=skelvane\n"
                                  "Terminal=false\n"
                                  "Exec=");
    // Control characters cannot stand in a desktop entry's value.
    QString clean = program;
    // A line break would end the Exec value early and turn the rest of the path into a line of its
    // own.
    clean.remove(QChar(u'\n')).remove(QChar(u'\r'));
    text += execArgument(clean) + u'\n';
    return text.toUtf8();
}

void LaunchAtLogin::setEnabled(bool on) {
    if (on) {
        QDir().mkpath(QFileInfo(m_entryPath).absolutePath());
        // The text goes to a temporary file that replaces the entry only in commit(), so a failed
        // open or write leaves an earlier entry intact.
        QSaveFile file(m_entryPath);
        if (!file.open(QIODevice::WriteOnly) || file.write(entryText(m_program)) < 0 ||
            !file.commit()) {
            Log::debug([&] {
                return "open at login: could not write " + m_entryPath.toStdString() + ": " +
                       file.errorString().toStdString();
            });
        }
    } else if (QFile::exists(m_entryPath) && !QFile::remove(m_entryPath)) {
        Log::debug([&] { return "open at login: could not remove " + m_entryPath.toStdString(); });
    }
    Q_EMIT enabledChanged();
}

} // namespace skelvane
