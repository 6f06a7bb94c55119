#pragma once

#include "updates/UpdateTexts.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace skelvane {

// The texts the tray icon's menu and tool tip, and the panel's views, show, in one place. C++
// reads them as static members (`PanelTexts::quit`); QML reads those it shows as the singleton
// `PanelTexts` (`PanelTexts.today`), so a misspelt name is an error rather than an empty text.
class PanelTexts final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    // The tray icon's menu.
    static inline const QString updateTo = QStringLiteral("Update to "); // then version and "…"
    static inline const QString exportReport = QStringLiteral("Export Report…");
    static inline const QString resumeMonitoring = QStringLiteral("Resume Monitoring");
    static inline const QString pauseMonitoring = QStringLiteral("Pause Monitoring");
    Q_PROPERTY(QString settings MEMBER settings CONSTANT)
    static inline const QString settings = QStringLiteral("Settings…");
    static inline const QString checkForUpdates = QString::fromUtf8(UpdateTexts::checkForUpdates);
    static inline const QString quit = QStringLiteral("Quit Skelvane");
    Q_PROPERTY(QString settingsShortcut MEMBER settingsShortcut CONSTANT)
    static inline const QString settingsShortcut = QStringLiteral("Ctrl+,");
    static inline const QString quitShortcut = QStringLiteral("Ctrl+Q");
    // The tool tip's second line while the log cannot be written.
    static inline const QString cannotWriteLog = QStringLiteral("Skelvane cannot write its log");

    // The panel's header, also its name for assistive technology.
    Q_PROPERTY(QString panelTitle MEMBER panelTitle CONSTANT)
    static inline const QString panelTitle = QStringLiteral("Skelvane");
    // The other-copies warning's button and its tool tip (one other copy, several).
    Q_PROPERTY(QString showCopies MEMBER showCopies CONSTANT)
    static inline const QString showCopies = QStringLiteral("Show");
    static inline const QString showsOtherCopy =
        QStringLiteral("Shows the other copy in the file manager");
    static inline const QString showsOtherCopies =
        QStringLiteral("Shows the other copies in the file manager");
    // Today's timeline.
    Q_PROPERTY(QString today MEMBER today CONSTANT)
    static inline const QString today = QStringLiteral("Today");
    Q_PROPERTY(QString todayTimeline MEMBER todayTimeline CONSTANT)
    static inline const QString todayTimeline = QStringLiteral("Today's timeline");
    // The history chart's name for assistive technology; %1 is the number of days.
    static inline const QString historyAccessibleName =
        QStringLiteral("Downtime per day, last %1 days");
    // The incident lists.
    Q_PROPERTY(QString recentIncidents MEMBER recentIncidents CONSTANT)
    static inline const QString recentIncidents = QStringLiteral("Recent incidents");
    Q_PROPERTY(QString noIncidents MEMBER noIncidents CONSTANT)
    static inline const QString noIncidents = QStringLiteral("None logged yet.");
    Q_PROPERTY(QString incidents MEMBER incidents CONSTANT)
    static inline const QString incidents = QStringLiteral("Incidents");
    // The row that opens the all-incidents page; %1 is the number of incidents.
    static inline const QString showAll = QStringLiteral("Show all %1");
    // What pressing an incident's row does, for assistive technology.
    Q_PROPERTY(QString showsDetails MEMBER showsDetails CONSTANT)
    static inline const QString showsDetails = QStringLiteral("Shows the details");
    // The speed-test row.
    Q_PROPERTY(QString speedTest MEMBER speedTest CONSTANT)
    static inline const QString speedTest = QStringLiteral("Speed test");
    Q_PROPERTY(QString runSpeedTest MEMBER runSpeedTest CONSTANT)
    static inline const QString runSpeedTest = QStringLiteral("Run");
    // The menu rows.
    Q_PROPERTY(QString panelExportReport MEMBER panelExportReport CONSTANT)
    static inline const QString panelExportReport = QStringLiteral("Export report…");
    static inline const QString panelPause = QStringLiteral("Pause monitoring");
    static inline const QString panelResume = QStringLiteral("Resume monitoring");

    // The incident page's back button, and the page it goes back to.
    Q_PROPERTY(QString back MEMBER back CONSTANT)
    static inline const QString back = QStringLiteral("Back");
    static inline const QString overview = QStringLiteral("Overview");
    // The incident page's report editor.
    Q_PROPERTY(QString reportedToProvider MEMBER reportedToProvider CONSTANT)
    static inline const QString reportedToProvider = QStringLiteral("Reported to my provider");
    Q_PROPERTY(QString reported MEMBER reported CONSTANT)
    static inline const QString reported = QStringLiteral("Reported");
    Q_PROPERTY(QString time MEMBER time CONSTANT)
    static inline const QString time = QStringLiteral("Time");
    // Under the time field when what was typed is not a time.
    static inline const QString timeNotRead =
        QStringLiteral("Not a time: type it as 09:30, 9:30 or 0930");
    Q_PROPERTY(QString note MEMBER note CONSTANT)
    static inline const QString note = QStringLiteral("Note");
    Q_PROPERTY(QString notePlaceholder MEMBER notePlaceholder CONSTANT)
    static inline const QString notePlaceholder = QStringLiteral("Note, such as a fault reference");
};

} // namespace skelvane
