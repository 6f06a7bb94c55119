#pragma once

#include <QString>

// The texts the tray icon's menu and tool tip, and the panel's rows, show, in one place.
namespace skelvane::PanelTexts {

inline const QString updateTo = QStringLiteral("Update to "); // then the version and "…"
inline const QString exportReport = QStringLiteral("Export Report…");
inline const QString resumeMonitoring = QStringLiteral("Resume Monitoring");
inline const QString pauseMonitoring = QStringLiteral("Pause Monitoring");
inline const QString settings = QStringLiteral("Settings…");
inline const QString checkForUpdates = QStringLiteral("Check for Updates…");
inline const QString quit = QStringLiteral("Quit Skelvane");
inline const QString settingsShortcut = QStringLiteral("Ctrl+,");
inline const QString quitShortcut = QStringLiteral("Ctrl+Q");
// The panel's menu rows.
inline const QString panelExportReport = QStringLiteral("Export report…");
inline const QString panelPause = QStringLiteral("Pause monitoring");
inline const QString panelResume = QStringLiteral("Resume monitoring");
// Under the incident page's time field when what was typed is not a time.
inline const QString timeNotRead = QStringLiteral("Not a time: type it as 09:30, 9:30 or 0930");
// The tool tip's second line while the log cannot be written.
inline const QString cannotWriteLog = QStringLiteral("Skelvane cannot write its log");

} // namespace skelvane::PanelTexts
