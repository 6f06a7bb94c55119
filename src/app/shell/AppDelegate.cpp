#include "shell/AppDelegate.h"

#include "BuildConfig.h"
#include "debug/Log.h"
#include "monitor/MonitorEngine.h"
#include "monitor/MonitorSettings.h"
#include "notifications/LocationAccess.h"
#include "notifications/NotificationController.h"
#include "panel/PanelController.h"
#include "panel/PanelModel.h"
#include "panel/PanelOverview.h"
#include "panel/PanelSpeedTest.h"
#include "panel/StatusItemController.h"
#include "panel/ToastController.h"
#include "platform/DesktopAnimations.h"
#include "platform/DesktopColorScheme.h"
#include "platform/KeepAwake.h"
#include "probes/ICMPPinger.h"
#include "report/ReportTexts.h"
#include "settings/AppSettings.h"
#include "settingswindow/GeneralActions.h"
#include "shell/PanelFeature.h"
#include "shell/PanelHotKey.h"
#include "shell/ReportsFeature.h"
#include "shell/RouterAccessCheck.h"
#include "shell/SettingsFeature.h"
#include "shell/ShellTexts.h"
#include "shell/SpeedTestConditions.h"
#include "shell/TrayPlaceWait.h"
#include "snapshots/SnapshotScreens.h"
#include "speedtest/SpeedTestRunner.h"
#include "store/LockFileWatch.h"
#include "store/LogReader.h"
#include "store/LogStore.h"
#include "store/LogStoreError.h"
#include "store/LogWriter.h"
#include "store/RollUpSchedule.h"
#include "theme/Palette.h"
#include "theme/SystemAccessibility.h"
#include "theme/ThemeController.h"
#include "theme/ViewEngine.h"
#include "updater/UpdateAlert.h"
#include "updater/UpdateController.h"
#include "urlcommands/URLCommandHandler.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <chrono>
#include <iostream>
#include <vector>

namespace skelvane {

namespace {

// A tray host shows a new icon within a moment; one that starts with the session may come a
// little after us.
constexpr std::chrono::seconds trayPlaceLimit{3};

} // namespace

AppDelegate::AppDelegate(LaunchOptions options, AppSettings& settings, AppServices services,
                         QObject* parent)
    : QObject(parent), m_options(std::move(options)), m_settings(settings),
      m_services(std::move(services)),
      m_colorScheme(std::make_unique<DesktopColorScheme>(m_services.sessionBus)),
      m_animations(std::make_unique<DesktopAnimations>(m_services.sessionBus)),
      m_accessibility(
          std::make_unique<SystemAccessibility>(m_services.environment.debug, *m_animations)),
      m_toast(std::make_unique<ToastController>(
          [&accessibility = *m_accessibility] { return accessibility.reduceMotion(); },
          std::chrono::round<std::chrono::milliseconds>(
              std::chrono::duration<double>(m_services.environment.debug.toastSeconds)))),
      m_theme(std::make_unique<ThemeController>(settings, *m_colorScheme)),
      m_views(std::make_unique<ViewEngine>()),
      m_notifications(
          std::make_unique<NotificationController>([&settings] { return settings.alertSettings(); },
                                                   m_services.sessionBus, m_services.clock)),
      m_location(std::make_unique<LocationAccess>()) {
    // Any local program can open a URL: only a user who allows it, or a debug run, gets them
    // carried out. The actions run only after the launch, when the features exist.
    m_urls = std::make_unique<URLCommandHandler>(
        [this] { return m_services.environment.debug.debugRun || m_settings.allowURLCommands(); });
}

AppDelegate::~AppDelegate() = default;

void AppDelegate::applicationDidFinishLaunching() {
    m_theme->apply();
    m_statusItem = std::make_unique<StatusItemController>(m_services.sessionBus);
    if (m_services.icmpAccessRefused()) {
        std::cerr << ICMPPinger::accessRefusedNotice;
    }
    openStore();
    m_reader = std::make_unique<LogReader>(*m_store);
    closeIncidentsLeftOpen();
    makeMonitor();
    m_speed = std::make_unique<SpeedTestRunner>(
        *m_writer, *m_reader, [this] { return speedTestConditions(*m_monitor); }, m_settings,
        std::move(m_services.speedTest));
    m_panel = std::make_unique<PanelFeature>(*m_views, *m_writer, *m_reader, *m_monitor,
                                             *m_statusItem, m_settings, m_services, *m_speed);
    m_reports = std::make_unique<ReportsFeature>(*m_reader, m_settings, m_services.sessionBus,
                                                 m_services.environment.debug, m_services.clock);

    // The updater is made in every run; the menu and the settings window can always ask it.
    m_updates = std::make_unique<UpdateController>(m_settings, BuildConfig::updateFeedURL,
                                                   BuildConfig::version);
    m_settingsWindows = std::make_unique<SettingsFeature>(
        *m_views, m_settings, *m_notifications, *m_location, *m_speed, m_services.environment.paths,
        SettingsFeature::Queries{
            .reduceMotion = [this] { return m_accessibility->reduceMotion(); },
            .reduceTransparency = [this] { return m_accessibility->reduceTransparency(); },
            .clock = m_services.clock,
            .tryHotKey =
                [this](const std::string& combo, GeneralActions::Refused refused) {
                    return m_panel->setHotKey(combo, std::move(refused));
                },
            .automaticChecks = [this] { return m_updates->automaticChecks(); },
            .setAutomaticChecks =
                [this](bool on, GeneralActions::Refused refused) {
                    m_updates->setAutomaticChecks(on, std::move(refused));
                },
        });
    m_settingsWindows->general().showHotKey(m_panel->hotKey().shortcut(), m_panel->hotKey().held());
    // A build without a feed offers no check that could only do nothing.
    const bool checks = !m_updates->feedURL().empty();
    m_settingsWindows->general().setChecksForUpdates(checks);
    m_statusItem->setOffersUpdateChecks(checks);
    m_updateAlert = std::make_unique<UpdateAlert>();

    m_keepAwake = std::make_unique<KeepAwake>([this] { return m_settings.keepAwakeOnPower(); },
                                              m_services.sessionBus, m_services.systemBus,
                                              m_services.powerSupplyFolder);
    // What opens under the tray icon waits for the icon's place.
    m_trayPlace = std::make_unique<TrayPlaceWait>(*m_statusItem, trayPlaceLimit);
    connectParts();
    startMonitor();
    m_speed->startSchedule();
    m_keepAwake->start();
    m_settings.defaults().removeLeftovers();
    m_settings.defaults().watchForChanges();

    m_routerCheck = std::make_unique<RouterAccessCheck>(m_services);
    // A run that shows the panel at launch (a capture, a demonstration) checks nothing by itself.
    if (!m_options.showPanelOnLaunch) {
        m_updates->start();
    }
    Log::debug([this] { return "started; log " + m_services.environment.debug.logDescription(); });
    if (!m_options.showPanelOnLaunch) {
        m_settingsWindows->offerWelcome();
    }
    scheduleSnapshots();
    scheduleDebugRunWork();
}

// What one part tells, another does: every connection between the parts, in one place.
void AppDelegate::connectParts() {
    connectMonitor();
    connectPanel();
    connectUpdates();

    URLCommandHandler* urls = m_urls.get();
    connect(urls, &URLCommandHandler::showRequested, this, &AppDelegate::showPanel);
    connect(urls, &URLCommandHandler::hideRequested, m_panel.get(), &PanelFeature::hide);
    connect(urls, &URLCommandHandler::speedTestRequested, this, [this] { m_speed->run(false); });
    connect(urls, &URLCommandHandler::reportRequested, this, &AppDelegate::exportReport);
    connect(urls, &URLCommandHandler::settingsRequested, this, &AppDelegate::showSettings);

    // The confirmation of a written report shows at the tray icon.
    connect(&m_reports->controller(), &ReportExportController::exportFinished, m_toast.get(),
            [this](bool saved) {
                if (saved) {
                    m_toast->show(QString::fromUtf8(ReportTexts::saved), ReportTexts::savedSymbol,
                                  m_statusItem->anchor());
                }
            });
    connect(m_keepAwake.get(), &KeepAwake::refusedChanged, this,
            [this] { m_settingsWindows->general().setKeepAwakeRefused(m_keepAwake->refused()); });
    // Every change, from this process or another one's --set, whatever key it touched.
    connect(&m_settings.defaults(), &SettingsStore::changed, this, [this] {
        m_monitorSettings->apply();
        // With no settings window yet, a change made with --set must reach keep-awake too.
        m_keepAwake->update();
    });
    connect(m_trayPlace.get(), &TrayPlaceWait::ready, this, [this] {
        // Not before: a tray host that starts after the program still takes its icon.
        if (m_trayPlace->trayMissing()) {
            std::cerr << ShellTexts::noSystemTray;
        }
        m_panel->showAtLaunch(m_options);
        m_urls->launchFinished();
    });
}

void AppDelegate::connectMonitor() {
    MonitorEngine* monitor = m_monitor.get();
    StatusItemController* item = m_statusItem.get();
    // The status item redraws only when the glyph differs from the one it shows.
    connect(monitor, &MonitorEngine::glyphChanged, item, &StatusItemController::setGlyph);
    connect(monitor, &MonitorEngine::isPausedChanged, item, &StatusItemController::setPaused);
    // Told while the log cannot be written, for as long as that lasts.
    connect(monitor, &MonitorEngine::logWritesFailingChanged, item,
            &StatusItemController::setLogWritesFailing);
    connect(monitor, &MonitorEngine::logWriteErrorChanged, item,
            &StatusItemController::setLogWriteError);
    connect(monitor, &MonitorEngine::cycleFinished, m_notifications.get(),
            &NotificationController::update);
    connect(monitor, &MonitorEngine::incidentClosed, m_notifications.get(),
            &NotificationController::closed);
    // Cycles are suppressed while a speed test loads the line.
    connect(m_speed.get(), &SpeedTestRunner::runningChanged, monitor,
            &MonitorEngine::setSpeedTestRunning);
}

void AppDelegate::connectPanel() {
    StatusItemController* item = m_statusItem.get();
    PanelFeature* panel = m_panel.get();
    PanelOverview* overview = panel->panel().overview();
    connect(item, &StatusItemController::leftClicked, panel, &PanelFeature::toggle);
    connect(&panel->panel(), &PanelController::didShow, item,
            [item] { item->setHighlighted(true); });
    connect(&panel->panel(), &PanelController::didHide, item,
            [item] { item->setHighlighted(false); });
    connect(item, &StatusItemController::settingsChosen, this, [this] { showSettings({}); });
    connect(overview, &PanelOverview::settingsRequested, this, [this] { showSettings({}); });
    connect(item, &StatusItemController::togglePauseChosen, this, &AppDelegate::togglePause);
    connect(overview, &PanelOverview::togglePauseRequested, this, &AppDelegate::togglePause);
    connect(item, &StatusItemController::exportReportChosen, this, &AppDelegate::exportReport);
    connect(overview, &PanelOverview::exportReportRequested, this, &AppDelegate::exportReport);
    connect(overview->speedTest(), &PanelSpeedTest::runRequested, this,
            [this] { m_speed->run(false); });
    // A changed latency or loss threshold shows at once in the figures.
    connect(&m_settings.defaults(), &SettingsStore::changed, overview, &PanelOverview::changed);
}

void AppDelegate::connectUpdates() {
    UpdateController* updates = m_updates.get();
    GeneralActions* general = &m_settingsWindows->general();
    connect(m_statusItem.get(), &StatusItemController::checkForUpdatesChosen, updates,
            &UpdateController::checkForUpdates);
    connect(general, &GeneralActions::checkForUpdatesRequested, updates,
            &UpdateController::checkForUpdates);
    connect(updates, &UpdateController::availableVersionChanged, general,
            [updates, general] { general->setAvailableVersion(updates->availableVersion()); });
    connect(updates, &UpdateController::userCheckAnswered, m_updateAlert.get(), &UpdateAlert::show);
    connect(updates, &UpdateController::openPageRequested, this,
            [](const QString& page) { QDesktopServices::openUrl(QUrl(page, QUrl::StrictMode)); });
    connect(updates, &UpdateController::updateFound, this, [this](const QString& version) {
        m_statusItem->setUpdateVersion(version);
        m_toast->show(QString::fromUtf8(ShellTexts::updateAvailablePrefix) + version +
                          QString::fromUtf8(ShellTexts::updateAvailableSuffix),
                      ShellTexts::updateAvailableSymbol, m_statusItem->anchor());
    });
}

void AppDelegate::scheduleSnapshots() {
    const DebugSwitches& debug = m_services.environment.debug;
    if (!DebugSnapshot::directory(debug)) {
        return;
    }
    DebugSnapshot::captureAll(
        debug,
        snapshotScreens(
            m_panel->model(), m_panel->panel(),
            {.settings =
                 [this](SettingsTab tab, int width) {
                     return m_settingsWindows->settingsPicture(tab, width);
                 },
             .welcome = [this](int width) { return m_settingsWindows->welcomePicture(width); }}),
        debug.snapshotDelay,
        {.setDark = [](bool dark) { Palette::shared().setDark(dark); },
         .setDrawingSolid = [this](bool solid) { m_accessibility->setDrawingSolid(solid); },
         .restore = [this] { m_theme->apply(); }},
        this);
}

void AppDelegate::openURLs(const std::vector<std::string>& urls) {
    m_urls->open(urls);
}

void AppDelegate::exportReport() {
    // Every way to the export dialog hides the panel first.
    m_panel->hide();
    m_reports->controller().exportReport();
}

void AppDelegate::showPanel() {
    if (!m_panel) {
        return;
    }
    if (!m_trayPlace->isReady()) {
        connect(m_trayPlace.get(), &TrayPlaceWait::ready, this, &AppDelegate::showPanel,
                Qt::SingleShotConnection);
        return;
    }
    m_panel->show();
}

void AppDelegate::showSettings(std::optional<SettingsTab> tab) {
    // The settings window never opens over the panel.
    m_panel->hide();
    m_settingsWindows->showSettings(tab);
}

void AppDelegate::applicationWillTerminate() {
    if (m_monitor) {
        m_monitor->stop();
    }
    // The run's last rows ("quit", the incident it closed) are worth a short wait, and no more:
    // with the disk held up, the process ends there.
    if (m_writer) {
        // A read held by the disk would hold up the reader's end as much, and a settings write
        // held by the home's disk the settings store's; the changes still waiting get the same
        // wait, within the one limit.
        std::vector<LogWriter::QuitPart> others;
        if (m_reader) {
            others.push_back(
                {[this](std::chrono::milliseconds left) { return m_reader->finish(left); },
                 "log reader: a read not answered at quit"});
        }
        others.push_back(
            {[this](std::chrono::milliseconds left) { return m_settings.defaults().finish(left); },
             "settings: a change not written at quit"});
        m_writer->quit(others);
    }
}

void AppDelegate::openStore() {
    m_store = LogStore::unopened();
    m_store->onDamagedLogKept([this](const std::string& keptAs) {
        // From the thread that writes the log.
        QMetaObject::invokeMethod(
            this, [this, keptAs] { tellDamagedLogKept(keptAs); }, Qt::QueuedConnection);
    });
    m_store->onReplacedLogKept([this](const std::string& keptAs) {
        // Said for each file kept aside, with nothing left in the tooltip: the log is kept.
        const QString text =
            QString::fromUtf8(ShellTexts::logReplacedPrefix) +
            QString::fromStdString(std::filesystem::path(keptAs).filename().string()) +
            QString::fromUtf8(ShellTexts::logReplacedSuffix);
        QMetaObject::invokeMethod(
            this,
            [this, text] {
                m_toast->show(text, ShellTexts::logNotOpenedSymbol, m_statusItem->anchor());
            },
            Qt::QueuedConnection);
    });
    m_store->onLogRefused([this] {
        // A log held at launch, found once let go to be one this program cannot read: said
        // as at launch, and for the rest of the run.
        QMetaObject::invokeMethod(
            this,
            [this] {
                m_toast->show(QString::fromUtf8(ShellTexts::logNotOpened),
                              ShellTexts::logNotOpenedSymbol, m_statusItem->anchor());
                m_statusItem->setLogNotKept(QString::fromUtf8(ShellTexts::logNotOpened));
            },
            Qt::QueuedConnection);
    });
    m_writer = std::make_unique<LogWriter>(*m_store, LogStore::maxWaiting, m_services.logHangLimit);
    // Even making the log's folder waits on a frozen disk: all of it is done on the store
    // thread.
    auto opening = std::make_shared<LogOpening>();
    m_writer->run([opening, paths = m_services.environment.paths,
                   scratch = m_services.environment.debug.database](LogStore& store) {
        try {
            opening->keptAs = store.openLater([&] {
                return scratch ? checkedScratchLog(*scratch) : LogStore::defaultURL(paths);
            });
        } catch (const std::exception& error) {
            opening->error = error.what();
            const auto* storeError = dynamic_cast<const LogStoreError*>(&error);
            opening->locked = storeError && storeError->kind() == LogStoreError::Kind::locked;
        }
    });
    m_writer->afterQueued([this, opening] { tellLogOpened(*opening); });
}

void AppDelegate::tellLogOpened(const LogOpening& opening) {
    if (opening.locked) {
        // A copy this one could not reach (it listens in another folder) keeps this log: this
        // one cannot run, and what it was started for was not passed on, so it fails; the run
        // so far was kept in memory, where nobody sees it.
        std::cerr << "skelvane: " << *opening.error << "; " << ShellTexts::runningCopyNotReached
                  << '\n';
        QCoreApplication::exit(1);
        return;
    }
    if (opening.error) {
        Log::debug([&] { return "could not open the log: " + *opening.error; });
        m_toast->show(QString::fromUtf8(ShellTexts::logNotOpened), ShellTexts::logNotOpenedSymbol,
                      m_statusItem->anchor());
        // The toast is gone in a second; the tool tip keeps saying it for the whole run.
        m_statusItem->setLogNotKept(QString::fromUtf8(ShellTexts::logNotOpened));
    } else if (!opening.keptAs.empty()) {
        tellDamagedLogKept(opening.keptAs);
    }
    // Only now is the lock file's folder sure to be there.
    m_lockWatch = std::make_unique<LockFileWatch>(*m_writer);
    Q_EMIT logOpened();
}

void AppDelegate::tellDamagedLogKept(const std::string& keptAs) {
    const QString text = QString::fromUtf8(ShellTexts::logDamagedPrefix) +
                         QString::fromStdString(std::filesystem::path(keptAs).filename().string()) +
                         QString::fromUtf8(ShellTexts::logDamagedSuffix);
    m_toast->show(text, ShellTexts::logNotOpenedSymbol, m_statusItem->anchor());
    m_statusItem->setLogNotKept(text);
}

void AppDelegate::closeIncidentsLeftOpen() {
    // A run that never stopped (a crash, a kill, a lost display) leaves its incident open, and
    // the next outage would make a second open one. First in the write queue, as a unit: one
    // the log does not take yet (another program holds it) waits, and is written before any row
    // of this run, whenever the log takes them.
    LogWrites closing;
    closing.closeIncidentsLeftOpen = true;
    m_writer->post(std::move(closing));
}

void AppDelegate::makeMonitor() {
    MonitorEngine::Timing timing;
    timing.interval = m_settings.monitorInterval();
    m_monitor = std::make_unique<MonitorEngine>(
        *m_writer, m_services.prober(m_settings.internetTargets()), m_settings.thresholds(),
        IncidentRules::standard(), timing, std::move(m_services.monitor));
    m_monitorSettings = std::make_unique<MonitorSettings>(*m_monitor, m_settings, m_services.prober,
                                                          m_services.networkLookup);
    m_monitorSettings->applyNetworkLookup();
}

void AppDelegate::startMonitor() {
    m_monitor->start();
    m_rollUp = std::make_unique<RollUpSchedule>(*m_writer, m_services.clock);
}

void AppDelegate::togglePause() {
    // The tray menu and the panel follow the engine's isPausedChanged.
    m_monitor->setPaused(!m_monitor->isPaused());
}

void AppDelegate::scheduleDebugRunWork() {
    const DebugSwitches& debug = m_services.environment.debug;
    if (debug.speedTestAtLaunch) {
        QTimer::singleShot(4000, this, [this] { m_speed->run(false); });
    }
    if (debug.simulationFile) {
        QTimer::singleShot(1000, this, [this] {
            if (m_notifications->access() == NotificationController::Access::notAsked) {
                m_notifications->request();
            }
        });
    }
}

} // namespace skelvane
