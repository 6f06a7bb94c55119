#include "shell/AppDelegate.h"

#include "copies/AppCopiesScanner.h"
#include "debug/Log.h"
#include "monitor/MonitorEngine.h"
#include "monitor/NetworkLookupClient.h"
#include "notifications/LocationAccess.h"
#include "notifications/NotificationController.h"
#include "panel/StatusItemController.h"
#include "panel/ToastController.h"
#include "platform/KeepAwake.h"
#include "platform/SystemClock.h"
#include "probes/CycleRunner.h"
#include "probes/ICMPPinger.h"
#include "probes/RoutingInfo.h"
#include "probes/SimulatedProber.h"
#include "settings/AppSettings.h"
#include "speedtest/SpeedTestRunner.h"
#include "store/LogStore.h"
#include "store/LogStoreError.h"
#include "texts/JoinedText.h"

#include <QCoreApplication>
#include <QSystemTrayIcon>

#include <chrono>
#include <cmath>
#include <iostream>

namespace skelvane {

namespace {

constexpr double rollUpEvery = 21'600;        // seconds
constexpr double keepFullSamples = 2'592'000; // 30 days

} // namespace

AppDelegate::AppDelegate(LaunchOptions options, AppSettings& settings, AppEnvironment environment,
                         QObject* parent)
    : QObject(parent), m_options(std::move(options)), m_environment(std::move(environment)),
      m_settings(settings), m_toast(std::make_unique<ToastController>()),
      m_notifications(std::make_unique<NotificationController>(
          [&settings] { return settings.alertSettings(); })),
      m_location(std::make_unique<LocationAccess>()) {
    m_workers.setMaxThreadCount(2);
}

AppDelegate::~AppDelegate() {
    m_workers.waitForDone();
}

void AppDelegate::applicationDidFinishLaunching() {
    m_statusItem = std::make_unique<StatusItemController>();
    if (!QSystemTrayIcon::isSystemTrayAvailable()) {
        std::cerr << "skelvane: no system tray is available; monitoring goes on without the "
                     "tray icon\n";
    }
    if (ICMPPinger::accessRefused()) {
        std::cerr << ICMPPinger::accessRefusedNotice;
    }
    m_store = openStore();
    closeIncidentsLeftOpen(*m_store);
    startMonitor(*m_store);
    m_speed = std::make_unique<SpeedTestRunner>(*m_store, m_monitor.get(), m_settings,
                                                SpeedTestRunner::Services::live());
    m_speed->startSchedule();

    m_statusItem->onTogglePause = [this] { togglePause(); };

    m_keepAwake = std::make_unique<KeepAwake>([this] { return m_settings.keepAwakeOnPower(); });
    m_keepAwake->start();

    connect(&m_settings.defaults(), &SettingsStore::changed, this, [this] {
        applyMonitorSettings();
        // With no settings window yet, a change made with --set must reach keep-awake too.
        m_keepAwake->update();
    });
    m_settings.defaults().watchForChanges();

    checkRouterAccess();
    Log::debug([this] { return "started; log " + m_environment.debug.logDescription(); });
    scheduleDebugRunWork();
}

void AppDelegate::applicationWillTerminate() {
    if (m_monitor) {
        m_monitor->stop();
    }
}

std::unique_ptr<LogStore> AppDelegate::openStore() {
    try {
        const auto& scratch = m_environment.debug.database;
        return std::make_unique<LogStore>(scratch ? checkedScratchLog(*scratch)
                                                  : LogStore::defaultURL(m_environment.paths));
    } catch (const std::exception& error) {
        if (const auto* storeError = dynamic_cast<const LogStoreError*>(&error);
            storeError && storeError->kind() == LogStoreError::Kind::locked) {
            // A copy started with another runtime folder keeps this log: leave as a second
            // copy does, once the event loop runs; the launch ends against a store nobody sees.
            std::cerr << "skelvane: " << error.what() << '\n';
            QMetaObject::invokeMethod(
                qApp, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
            return LogStore::inMemory();
        }
        Log::debug([&] { return std::string("could not open the log: ") + error.what(); });
        // No anchor: the tray places the icon only once the event loop runs, and until then
        // the icon reports a place at the screen's corner.
        m_toast->show(QStringLiteral("Skelvane could not open its log"),
                      "exclamationmark.triangle.fill", QRect());
        return LogStore::inMemory();
    }
}

void AppDelegate::closeIncidentsLeftOpen(LogStore& store) {
    // A run that never stopped (a crash, a kill, a lost display) leaves its incident open, and
    // the next outage would make a second open one.
    try {
        if (const std::int64_t closed = store.closeOpenIncidents(); closed > 0) {
            Log::debug([&] {
                return "closed " + std::to_string(closed) +
                       " incidents left open by an earlier run";
            });
        }
    } catch (const std::exception& error) {
        Log::debug([&] { return std::string("log store write failed: ") + error.what(); });
    }
}

std::shared_ptr<CycleProbing> AppDelegate::makeRunner() const {
    CycleRunner runner(m_settings.internetTargets());
    if (const auto& file = m_environment.debug.simulationFile) {
        return std::make_shared<SimulatedProber>(*file, std::move(runner));
    }
    return std::make_shared<CycleRunner>(std::move(runner));
}

void AppDelegate::startMonitor(LogStore& store) {
    MonitorEngine::Timing timing;
    timing.interval = m_settings.monitorInterval();
    m_monitor = std::make_unique<MonitorEngine>(store, makeRunner(), m_settings.thresholds(),
                                                IncidentRules::standard(), timing,
                                                MonitorEngine::Services::live());
    connect(m_monitor.get(), &MonitorEngine::glyphChanged, this, [this](StatusGlyph glyph) {
        // The status item redraws only when the glyph differs from the one it shows.
        m_statusItem->setGlyph(glyph);
    });
    connect(m_monitor.get(), &MonitorEngine::cycleFinished, this,
            [this](const std::optional<Incident>& open) { m_notifications->update(open); });
    connect(m_monitor.get(), &MonitorEngine::incidentClosed, this,
            [this](const Incident& incident) { m_notifications->closed(incident); });
    applyNetworkLookup(*m_monitor);
    m_monitor->start();
    scheduleRollUp(store);
}

void AppDelegate::togglePause() {
    m_monitor->setPaused(!m_monitor->isPaused());
    m_statusItem->setPaused(m_monitor->isPaused());
}

void AppDelegate::applyMonitorSettings() {
    if (!m_monitor) {
        return;
    }
    applyNetworkLookup(*m_monitor);
    Applied current{m_settings.thresholds(), m_settings.monitorInterval(),
                    m_settings.internetTargets()};
    if (m_applied == current) {
        return;
    }
    m_applied = current;
    m_monitor->apply(current.thresholds, current.interval, makeRunner());
    Log::debug([&] {
        return "monitor settings: every " +
               std::to_string(static_cast<long long>(current.interval)) + " s, over " +
               std::to_string(static_cast<long long>(current.thresholds.latencyMs)) + " ms or " +
               std::to_string(static_cast<long long>(current.thresholds.internetLoss * 100)) +
               "% loss, targets " + joinedText(current.targets, ",");
    });
}

void AppDelegate::applyNetworkLookup(MonitorEngine& engine) {
    const bool wanted = m_settings.publicNetworkLookup();
    if (engine.hasNetworkLookup() && !wanted) {
        engine.setNetworkLookup(nullptr);
        Log::debug([] { return std::string("public network lookup off"); });
    } else if (!engine.hasNetworkLookup() && wanted) {
        auto client =
            std::make_shared<NetworkLookupClient>(NetworkLookupClient::configuredBaseURL());
        engine.setNetworkLookup(
            [client](MonitorEngine::LookupCompletion done) { client->lookup(std::move(done)); });
        Log::debug([] { return std::string("public network lookup on"); });
    }
}

void AppDelegate::scheduleRollUp(LogStore& store) {
    const auto pass = [this, &store] {
        m_workers.start([&store] {
            try {
                const std::int64_t folded = store.rollUp(systemNow() - keepFullSamples);
                if (folded > 0) {
                    Log::debug([&] {
                        return "roll-up: " + std::to_string(folded) +
                               " sample rows folded into per-minute rows";
                    });
                }
            } catch (const std::exception& error) {
                Log::debug([&] { return std::string("roll-up failed: ") + error.what(); });
            }
        });
    };
    pass();
    m_rollUpTimer.setInterval(
        std::chrono::milliseconds(static_cast<long long>(rollUpEvery * 1000)));
    connect(&m_rollUpTimer, &QTimer::timeout, this, pass);
    m_rollUpTimer.start();
}

void AppDelegate::scheduleDebugRunWork() {
    if (m_environment.debug.speedTestAtLaunch) {
        QTimer::singleShot(4000, this, [this] { m_speed->run(false); });
    }
    if (m_environment.debug.simulationFile) {
        QTimer::singleShot(1000, this, [this] {
            if (m_notifications->access() == NotificationController::Access::notAsked) {
                m_notifications->request();
            }
        });
    }
}

void AppDelegate::checkRouterAccess() {
    const RoutingInfo routing = RoutingInfo::current();
    if (!routing.gateway) {
        return;
    }
    const std::string router = *routing.gateway;
    m_workers.start([this, router] {
        const PingStats stats = ICMPPinger::pingBlocking(router, 1, 1.0, 0.05);
        // The scan reads every registered program file, and only the debug log shows it: it runs
        // here, off the main thread, and only while the log is on.
        std::vector<AppCopy> copies;
        if (Log::enabled()) {
            copies = AppCopiesScanner(AppCopiesScanner::fromEnvironment(m_environment.paths,
                                                                        m_environment.debug))
                         .conflicting();
        }
        // Back on the main thread; the call is dropped when the delegate is gone by then.
        QMetaObject::invokeMethod(this, [router, stats, copies = std::move(copies)] {
            Log::debug([&] {
                const std::string result = stats.sent > 0
                                               ? std::to_string(stats.received) + "/" +
                                                     std::to_string(stats.sent) + " replies"
                                               : "not reachable (Local Network access?)";
                return "router " + router + ": " + result;
            });
            if (!copies.empty()) {
                Log::debug([&] {
                    std::vector<std::string> paths;
                    for (const AppCopy& copy : copies) {
                        paths.push_back(copy.path);
                    }
                    return "other copies that can take the Local Network grant: " +
                           joinedText(paths, ", ");
                });
            }
        });
    });
}

} // namespace skelvane
