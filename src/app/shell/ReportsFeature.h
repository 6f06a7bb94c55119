#pragma once

#include "model/Instant.h"
#include "platform/DesktopSaveChooser.h"
#include "report/ReportExportController.h"

#include <QDBusConnection>
#include <QObject>

#include <functional>

namespace skelvane {

class AppSettings;
class LogReader;
struct DebugSwitches;

// The tray program's reports: one export controller over the log, with its save dialog from the
// desktop's portal or a child program; in a debug run with SKELVANE_EXPORT, a report of the last
// 30 days written there 3 seconds after launch.
class ReportsFeature final : public QObject {
    Q_OBJECT

public:
    ReportsFeature(LogReader& reader, AppSettings& settings, QDBusConnection sessionBus,
                   const DebugSwitches& debug, std::function<Instant()> clock,
                   QObject* parent = nullptr);

    ReportExportController& controller() { return m_controller; }
    SaveChooser& chooser() { return m_chooser; }

private:
    DesktopSaveChooser m_chooser;
    ReportExportController m_controller;
};

} // namespace skelvane
