#pragma once

#include "cli/LaunchOptions.h"
#include "settings/SettingsTab.h"
#include "shell/AppServices.h"

#include <QObject>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace skelvane {

class AppSettings;
class DesktopAnimations;
class DesktopColorScheme;
class KeepAwake;
class UpdateAlert;
class LocationAccess;
class LockFileWatch;
class LogReader;
class LogStore;
class LogWriter;
class MonitorEngine;
class MonitorSettings;
class NotificationController;
class PanelFeature;
class ReportsFeature;
class RollUpSchedule;
class RouterAccessCheck;
class SettingsFeature;
class SpeedTestRunner;
class StatusItemController;
class SystemAccessibility;
class ThemeController;
class ToastController;
class TrayPlaceWait;
class URLCommandHandler;
class UpdateController;
class ViewEngine;

// Assembles the tray program's features from the services the entry point built, in the order
// of the launch, and connects them: the status item and its toasts, the log, monitoring and its
// settings, speed tests, notifications, keep-awake. Lives on the main thread for the whole
// process.
class AppDelegate final : public QObject {
    Q_OBJECT

public:
    AppDelegate(LaunchOptions options, AppSettings& settings, AppServices services,
                QObject* parent = nullptr);
    ~AppDelegate() override;

    // The launch sequence; call once the event loop is about to run. The panel of --show and
    // the URLs that arrived during the launch follow once the tray icon has its place.
    void applicationDidFinishLaunching();
    // Made by the launch: says when what opens under the tray icon may follow.
    TrayPlaceWait* trayPlace() const { return m_trayPlace.get(); }
    // Stops monitoring: closes the open incident and writes "quit".
    void applicationWillTerminate();

    MonitorEngine* monitor() const { return m_monitor.get(); }
    StatusItemController* statusItem() const { return m_statusItem.get(); }
    LogStore* store() const { return m_store.get(); }
    ToastController* toast() const { return m_toast.get(); }
    NotificationController* notifications() const { return m_notifications.get(); }
    SpeedTestRunner* speed() const { return m_speed.get(); }
    PanelFeature* panel() const { return m_panel.get(); }
    ReportsFeature* reports() const { return m_reports.get(); }
    SettingsFeature* settingsWindows() const { return m_settingsWindows.get(); }
    UpdateController* updates() const { return m_updates.get(); }
    UpdateAlert* updateAlert() const { return m_updateAlert.get(); }
    SystemAccessibility& accessibility() const { return *m_accessibility; }
    // The one QML engine of the panel, the windows and the snapshots.
    ViewEngine& views() const { return *m_views; }

    // The pause toggle of the status-item menu and the panel.
    void togglePause();

    // The program's URLs of one open event, from the command line or a later copy.
    void openURLs(const std::vector<std::string>& urls);
    // Shows the panel under the tray icon (a later copy's plain start asks for it): once the
    // icon has its place when the launch is still waiting for it; nothing before the launch has
    // made the panel.
    void showPanel();

Q_SIGNALS:
    // The launch's opening of the log, on the store thread, is over and what it found was told:
    // the log is kept on disk from here on, or the run in memory.
    void logOpened();

private:
    // What opening the log found, told on the main thread.
    struct LogOpening {
        std::string keptAs;               // a damaged file kept aside under this name
        std::optional<std::string> error; // the log could not be opened: the run is kept in memory
        bool locked = false;              // another copy keeps the log
    };
    // Makes the store and its writer, and has the log opened on the store thread, ahead of
    // every unit: a disk that does not answer holds up the writes, never the launch.
    void openStore();
    void tellLogOpened(const LogOpening& opening);
    // Says once (toast) and for the rest of the run (tool tip) that the damaged log was kept
    // aside under this name and a new one started.
    void tellDamagedLogKept(const std::string& keptAs);
    void closeIncidentsLeftOpen();
    // Made before the parts that show it, started once they are connected.
    void makeMonitor();
    void startMonitor();
    void scheduleDebugRunWork();
    void showSettings(std::optional<SettingsTab> tab);
    // Every connection between the parts, made once they all exist.
    void connectParts();
    void connectMonitor();
    void connectPanel();
    void connectUpdates();
    void exportReport();
    void scheduleSnapshots();

    LaunchOptions m_options;
    AppSettings& m_settings;
    AppServices m_services;
    std::unique_ptr<DesktopColorScheme> m_colorScheme;
    std::unique_ptr<DesktopAnimations> m_animations;
    std::unique_ptr<SystemAccessibility> m_accessibility;
    std::unique_ptr<ToastController> m_toast;
    std::unique_ptr<ThemeController> m_theme;
    // Before every feature with views: it outlives them.
    std::unique_ptr<ViewEngine> m_views;
    std::unique_ptr<NotificationController> m_notifications;
    std::unique_ptr<LocationAccess> m_location;
    std::unique_ptr<StatusItemController> m_statusItem;
    std::unique_ptr<LogStore> m_store;
    // After the store, before everything that posts to it: going, it waits a while for the
    // last rows (the engine's "quit") to reach the log.
    std::unique_ptr<LogWriter> m_writer;
    std::unique_ptr<LockFileWatch> m_lockWatch;
    // After the store, before every view that asks it: the views' reads of the log.
    std::unique_ptr<LogReader> m_reader;
    std::unique_ptr<MonitorEngine> m_monitor;
    std::unique_ptr<MonitorSettings> m_monitorSettings;
    std::unique_ptr<RollUpSchedule> m_rollUp;
    // After the store and the engine: it writes to the one and suppresses the other's cycles.
    std::unique_ptr<SpeedTestRunner> m_speed;
    // After the store and the engine, whose values it shows.
    std::unique_ptr<PanelFeature> m_panel;
    // After the store, the toast and the status item, which it uses.
    std::unique_ptr<ReportsFeature> m_reports;
    std::unique_ptr<KeepAwake> m_keepAwake;
    std::unique_ptr<RouterAccessCheck> m_routerCheck;
    // Before the settings windows, which ask it.
    std::unique_ptr<UpdateController> m_updates;
    // After the speed-test runner and the notifications, which its windows show.
    std::unique_ptr<SettingsFeature> m_settingsWindows;
    std::unique_ptr<URLCommandHandler> m_urls;
    std::unique_ptr<TrayPlaceWait> m_trayPlace;
    std::unique_ptr<UpdateAlert> m_updateAlert;
};

} // namespace skelvane
