#pragma once

#include "cli/LaunchOptions.h"
#include "debug/AppEnvironment.h"
#include "model/Thresholds.h"

#include <QObject>
#include <QThreadPool>
#include <QTimer>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace skelvane {

class AppSettings;
class CycleProbing;
class KeepAwake;
class LocationAccess;
class LogStore;
class MonitorEngine;
class NotificationController;
class SpeedTestRunner;
class StatusItemController;
class ToastController;

// Owns and wires every long-lived part of the tray program: the log store, the monitoring
// engine, the status item, the toasts, the notifications and keep-awake. Lives on the main thread
// for the whole process.
class AppDelegate final : public QObject {
    Q_OBJECT

public:
    AppDelegate(LaunchOptions options, AppSettings& settings, AppEnvironment environment,
                QObject* parent = nullptr);
    ~AppDelegate() override;

    // The launch sequence; call once the event loop is about to run.
    void applicationDidFinishLaunching();
    // Stops monitoring: closes the open incident and writes "quit".
    void applicationWillTerminate();

    MonitorEngine* monitor() const { return m_monitor.get(); }
    StatusItemController* statusItem() const { return m_statusItem.get(); }
    LogStore* store() const { return m_store.get(); }
    ToastController* toast() const { return m_toast.get(); }
    NotificationController* notifications() const { return m_notifications.get(); }
    KeepAwake* keepAwake() const { return m_keepAwake.get(); }
    SpeedTestRunner* speed() const { return m_speed.get(); }

    // The pause toggle the status-item menu calls.
    void togglePause();

private:
    std::unique_ptr<LogStore> openStore();
    void closeIncidentsLeftOpen(LogStore& store);
    void startMonitor(LogStore& store);
    std::shared_ptr<CycleProbing> makeRunner() const;
    void applyMonitorSettings();
    void applyNetworkLookup(MonitorEngine& engine);
    void scheduleRollUp(LogStore& store);
    void checkRouterAccess();
    void scheduleDebugRunWork();

    LaunchOptions m_options;
    AppEnvironment m_environment;
    AppSettings& m_settings;
    std::unique_ptr<ToastController> m_toast;
    std::unique_ptr<NotificationController> m_notifications;
    std::unique_ptr<LocationAccess> m_location;
    std::unique_ptr<KeepAwake> m_keepAwake;
    std::unique_ptr<StatusItemController> m_statusItem;
    std::unique_ptr<LogStore> m_store;
    std::unique_ptr<MonitorEngine> m_monitor;
    // After the store and the engine: it writes to the one and suppresses the other's cycles.
    std::unique_ptr<SpeedTestRunner> m_speed;
    QTimer m_rollUpTimer;
    // Declared after the store so that its destructor, which waits for running roll-up passes
    // and router checks, runs before the store goes away.
    QThreadPool m_workers;
    struct Applied {
        Thresholds thresholds;
        double interval = 0;
        std::vector<std::string> targets;
        bool operator==(const Applied&) const = default;
    };
    std::optional<Applied> m_applied;
};

} // namespace skelvane
