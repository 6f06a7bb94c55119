#pragma once

#include "model/Instant.h"
#include "platform/DesktopSaveChooser.h"
#include "report/ReportExportController.h"

#include <QDBusConnection>
#include <QObject>

#include <functional>

namespace skelvane {

class AppSettings;
class LogStore;
class StatusItemController;
class ToastController;
struct DebugSwitches;

// The tray program's reports: one export controller over the log, with its save dialog from the
// desktop's portal or a child program and its toast at the tray icon, behind the tray menu's
// "Export Report…"; in a debug run with SKELVANE_EXPORT, a report of the last 30 days written there
// 3 seconds after launch.
class ReportsFeature final : public QObject {
    Q_OBJECT

public:
    ReportsFeature(LogStore& store, AppSettings& settings, ToastController& toast,
                   StatusItemController& statusItem, QDBusConnection sessionBus,
                   const DebugSwitches& debug, std::function<Instant()> clock,
                   QObject* parent = nullptr);

    // The export dialog; every entry (menu, panel, URL command) comes here.
    void exportReport() {
        if (beforeExport) {
            beforeExport();
        }
        m_controller.exportReport();
    }
    ReportExportController& controller() { return m_controller; }
    SaveChooser& chooser() { return m_chooser; }

    // Runs before the dialog opens (the panel hides).
    std::function<void()> beforeExport;

private:
    DesktopSaveChooser m_chooser;
    ReportExportController m_controller;
};

} // namespace skelvane
