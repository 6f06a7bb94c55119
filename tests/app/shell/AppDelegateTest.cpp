#include "shell/AppDelegate.h"

#include "DebugLines.h"
#include "DiskShim.h"
#include "EngineRig.h"
#include "FrozenDisk.h"
#include "LocalHttpServer.h"
#include "SpeedTestServices.h"
#include "monitor/MonitorEngine.h"
#include "notifications/NotificationController.h"
#include "panel/PanelController.h"
#include "panel/PanelModel.h"
#include "panel/PanelOverview.h"
#include "panel/PanelSpeedTest.h"
#include "panel/StatusItemController.h"
#include "panel/ToastController.h"
#include "panel/ToastView.h"
#include "report/ReportExportController.h"
#include "settings/AppSettings.h"
#include "settings/SettingsKey.h"
#include "settingswindow/GeneralActions.h"
#include "shell/PanelFeature.h"
#include "shell/ReportsFeature.h"
#include "shell/SettingsFeature.h"
#include "shell/TrayPlaceWait.h"
#include "speedtest/SpeedTestRunner.h"
#include "store/LogStore.h"
#include "store/LogStoreError.h"
#include "store/SqliteDatabase.h"
#include "theme/SystemAccessibility.h"
#include "theme/ViewEngine.h"
#include "updater/UpdateAlert.h"
#include "updater/UpdateController.h"

#include <QAction>
#include <QEventLoop>
#include <QGuiApplication>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <thread>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace skelvane {
namespace {

using Kind = MonitorEvent::Kind;
const TimeSpan all{0, 4e9};
// A wait for the welcome or a panel to show fails only past this: a busy machine takes seconds
// to launch and read the log, and a hang still ends well within the test's own limit.
constexpr int showLimit = 30'000;

// The delegate's wiring over fake services: a clock, scheduler, path and prober the test drives,
// no bus, scratch folders. Nothing is sent anywhere and nothing needs root.
class AppDelegateTest : public ::testing::Test, protected EngineRig {
protected:
    void SetUp() override {
        now = 1'750'000'000;
        routing = {};
        home = QDir(scratch.path()).filePath("home").toStdString();
        Environment variables{{"HOME", home}};
        for (const char* name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_RUNTIME_DIR"}) {
            const std::string folder = home + "/" + name;
            std::filesystem::create_directories(folder);
            variables[name] = folder;
        }
        environment.paths = AppPaths::fromEnvironment(variables, home);
        settingsStore = std::make_unique<SettingsStore>(environment.paths.settingsFolder(),
                                                        [](const std::string&) {});
        settings = std::make_unique<AppSettings>(*settingsStore);
        settings->registerDefaults();
    }

    AppServices fakeServices() {
        AppServices services;
        services.environment = environment;
        services.clock = [this] { return now; };
        services.powerSupplyFolder = scratch.filePath("power").toStdString();

        services.monitor = engineServices();

        services.speedTest =
            test::speedTestServices(services.clock, "/nonexistent/skelvane-speedtest");

        services.prober = [this](std::vector<std::string> targets) {
            proberTargets.push_back(targets);
            return prober;
        };
        services.networkLookup = [this] {
            ++lookupsMade;
            return [](MonitorEngine::LookupCompletion done) { done(std::nullopt); };
        };
        services.icmpAccessRefused = [] { return false; };
        services.routerAddress = [this] { return router; };
        services.pingRouter = [this](const std::string& address) {
            pinged.push_back(address);
            return PingStats{1, 1, {2.5}};
        };
        services.otherCopies = [] { return std::vector<AppCopy>{}; };
        return services;
    }

    // Launches, and waits for the store thread to have opened the log (reads fail before) and
    // for what the opening found to be told. `atOnce` runs as the launch returns, before any
    // event is handled (the welcome shows 400 ms later, and a busy machine may take that long to
    // open the log).
    void launch(const std::function<void()>& atOnce = {}) {
        delegate = std::make_unique<AppDelegate>(LaunchOptions{}, *settings, fakeServices());
        QSignalSpy opened(delegate.get(), &AppDelegate::logOpened);
        delegate->applicationDidFinishLaunching();
        if (atOnce) {
            atOnce();
        }
        ASSERT_TRUE(opened.wait(5000));
        ASSERT_TRUE(QTest::qWaitFor([this] { return readable(); }, 5000));
    }

    bool readable() const {
        try {
            delegate->store()->firstSampleTime();
            return true;
        } catch (const LogStoreError&) {
            return false;
        }
    }

    std::vector<Kind> eventKinds(const LogStore& log) const {
        std::vector<Kind> kinds;
        for (const MonitorEvent& e : log.events(all)) {
            kinds.push_back(e.kind);
        }
        return kinds;
    }

    void triggerMenu(const QString& title) {
        auto menu = delegate->statusItem()->makeMenu();
        const auto actions = menu->actions();
        const auto found = std::find_if(actions.begin(), actions.end(),
                                        [&](QAction* a) { return a->text() == title; });
        ASSERT_NE(found, actions.end()) << title.toStdString();
        (*found)->trigger();
    }

    void set(std::string_view key, std::string_view value) {
        ASSERT_FALSE(settings->apply(key, value)) << key;
    }

    QTemporaryDir scratch;
    std::string home;
    AppEnvironment environment;
    std::unique_ptr<SettingsStore> settingsStore;
    std::unique_ptr<AppSettings> settings;

    std::optional<std::string> router;
    std::vector<std::vector<std::string>> proberTargets;
    std::vector<std::string> pinged; // written by the router check's worker
    int lookupsMade = 0;
    std::unique_ptr<AppDelegate> delegate;
};

TEST_F(AppDelegateTest, CyclesReachTheStatusItemAndThePauseMenuPausesAndResumes) {
    launch();
    ASSERT_EQ(proberTargets.size(), 1u);
    EXPECT_EQ(proberTargets[0], settings->internetTargets());
    advance(30);
    EXPECT_EQ(delegate->statusItem()->glyph(), delegate->monitor()->glyph());
    EXPECT_NE(delegate->statusItem()->glyph(), StatusGlyph::notMonitoring);

    triggerMenu("Pause Monitoring");
    EXPECT_TRUE(delegate->monitor()->isPaused());
    EXPECT_EQ(delegate->statusItem()->glyph(), StatusGlyph::notMonitoring);
    triggerMenu("Resume Monitoring");
    EXPECT_FALSE(delegate->monitor()->isPaused());

    delegate->applicationWillTerminate();
    const auto kinds = eventKinds(*delegate->store());
    EXPECT_EQ(kinds.front(), Kind::launch);
    EXPECT_NE(std::find(kinds.begin(), kinds.end(), Kind::pause), kinds.end());
    EXPECT_NE(std::find(kinds.begin(), kinds.end(), Kind::resume), kinds.end());
    EXPECT_EQ(kinds.back(), Kind::quit);

    // Everything reached the real file.
    delegate.reset();
    const LogStore reopened(LogStore::defaultURL(environment.paths));
    EXPECT_EQ(eventKinds(reopened), kinds);
}

TEST_F(AppDelegateTest, AnOutageIsAnnouncedAndItsEndToo) {
    launch();
    advance(20);
    test::DebugLines lines;
    failing = true;
    advance(60);
    ASSERT_TRUE(delegate->monitor()->openIncident());
    EXPECT_TRUE(delegate->notifications()->policy().announcedStart) << "the cycle reached it";
    failing = false;
    advance(60);
    EXPECT_FALSE(delegate->notifications()->policy().announcedStart) << "the close reached it";
    const auto messages = lines.finish();
    const auto announced = [&](std::string_view start) {
        return std::any_of(messages.begin(), messages.end(), [&](const std::string& m) {
            return m.starts_with(std::string("notification: ").append(start));
        });
    };
    EXPECT_TRUE(announced("Internet down"));
    EXPECT_TRUE(announced("Back online after "));
    delegate->applicationWillTerminate();
}

TEST_F(AppDelegateTest, SettingsChangesReachTheEngine) {
    // No welcome: it would change a setting too.
    set("hasSeenWelcome", "true");
    launch();
    test::DebugLines lines;
    // The first change hands the settings over even when they are unchanged.
    set("notifyMinimumMinutes", "5");
    EXPECT_EQ(proberTargets.size(), 2u);
    set("notifyMinimumMinutes", "6");
    EXPECT_EQ(proberTargets.size(), 2u) << "nothing of monitoring changed";

    set("monitorInterval", "30");
    set("latencyThresholdMs", "80");
    EXPECT_EQ(delegate->monitor()->timing().interval, 30);
    EXPECT_EQ(delegate->monitor()->thresholds().latencyMs, 80);
    set("internetTargets", "9.9.9.9, 1.1.1.1");
    EXPECT_EQ(proberTargets.back(), (std::vector<std::string>{"9.9.9.9", "1.1.1.1"}));

    const int lookupsBefore = lookupsMade;
    set("publicNetworkLookup", settings->publicNetworkLookup() ? "false" : "true");
    set("publicNetworkLookup", settings->publicNetworkLookup() ? "false" : "true");
    set("publicNetworkLookup", settings->publicNetworkLookup() ? "false" : "true");
    // Off-on-off or on-off-on: the hook is made anew only when switched on.
    EXPECT_EQ(lookupsMade - lookupsBefore, settings->publicNetworkLookup() ? 2 : 1);
    EXPECT_EQ(delegate->monitor()->hasNetworkLookup(), settings->publicNetworkLookup());

    const auto messages = lines.finish();
    EXPECT_EQ(std::count_if(messages.begin(), messages.end(),
                            [](const std::string& m) { return m.starts_with("monitor settings"); }),
              4);
    delegate->applicationWillTerminate();
}

// A first run greets the user once; the menu's "Settings…" opens the settings window on General.
TEST_F(AppDelegateTest, FirstRunShowsTheWelcomeAndTheMenuOpensSettings) {
    test::DebugLines lines;
    launch([this] { EXPECT_FALSE(settings->hasSeenWelcome()); });
    EXPECT_TRUE(QTest::qWaitFor([this] { return settings->hasSeenWelcome(); }, showLimit));
    triggerMenu(QStringLiteral("Settings…"));
    const auto written = lines.finish();
    EXPECT_NE(std::find(written.begin(), written.end(), "settings shown on General"),
              written.end());
    EXPECT_TRUE(std::any_of(written.begin(), written.end(), [](const std::string& line) {
        return line.starts_with("welcome shown at ");
    }));
}

// The panel, the welcome and the settings windows are made on one QML engine, and that engine
// only when the first of them is wanted, not at launch.
TEST_F(AppDelegateTest, ViewsShareOneEngineMadeOnFirstUse) {
    launch([this] { EXPECT_FALSE(delegate->views().made()); });
    ASSERT_TRUE(QTest::qWaitFor([this] { return settings->hasSeenWelcome(); }, showLimit));
    delegate->panel()->toggle();
    // It opens once the log's rows it shows are read.
    ASSERT_TRUE(
        QTest::qWaitFor([this] { return delegate->panel()->panel().isVisible(); }, showLimit));
    triggerMenu(QStringLiteral("Settings…"));
    const QQmlEngine* shared = &delegate->views().engine();
    int views = 0;
    for (QWindow* window : QGuiApplication::topLevelWindows()) {
        const auto* view = qobject_cast<QQuickView*>(window);
        if (const QQmlEngine* engine = view ? view->engine() : qmlEngine(window)) {
            EXPECT_EQ(engine, shared) << window->title().toStdString();
            ++views;
        }
    }
    EXPECT_EQ(views, 3) << "the panel, the welcome and the settings windows";
}

// A left click on the tray icon opens the panel and draws the icon as pressed until the panel
// closes, whichever way it closes.
TEST_F(AppDelegateTest, TrayIconIsHighlightedWhileThePanelShows) {
    // No welcome: shown over the panel, it would take the keys.
    set("hasSeenWelcome", "true");
    launch();
    StatusItemController& item = *delegate->statusItem();
    auto& tray = *item.findChild<QSystemTrayIcon*>();
    const auto image = [](const QIcon& icon) { return icon.pixmap(QSize(22, 22)).toImage(); };
    const QImage plain = image(tray.icon());
    ASSERT_FALSE(plain.isNull());
    Q_EMIT tray.activated(QSystemTrayIcon::Trigger);
    PanelController& panel = delegate->panel()->panel();
    ASSERT_TRUE(QTest::qWaitFor([&] { return panel.isVisible(); }, showLimit));
    EXPECT_TRUE(item.isHighlighted());
    EXPECT_NE(image(tray.icon()), plain);
    QTest::keyClick(panel.window(), Qt::Key_Escape);
    ASSERT_FALSE(panel.isVisible());
    EXPECT_FALSE(item.isHighlighted());
    EXPECT_EQ(image(tray.icon()), plain);
}

// The first open of the panel shows the log as it stands, and is measured with it: the window
// keeps the height it was shown at.
TEST_F(AppDelegateTest, ThePanelOpensAtTheHeightOfWhatItShows) {
    launch();
    failing = true;
    advance(60);
    ASSERT_TRUE(delegate->monitor()->openIncident());
    PanelController& panel = delegate->panel()->panel();
    // However busy the machine, the show waits for the log's answer here: the limit has a test
    // of its own.
    delegate->panel()->setReadWaitLimit(std::chrono::hours(1));
    // Shown once the log's rows are read, not before.
    std::optional<bool> readWhenShown;
    QObject::connect(&panel, &PanelController::didShow, [&] {
        readWhenShown = readWhenShown.value_or(delegate->panel()->model().isCurrent());
    });
    delegate->panel()->toggle();
    ASSERT_TRUE(QTest::qWaitFor([&] { return readWhenShown.has_value(); }, showLimit));
    EXPECT_TRUE(*readWhenShown);
    const QRect shown = panel.frame();
    // The model's news and a new height reach the window through queued calls.
    for (int turn = 0; turn < 5; ++turn) {
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(panel.frame(), shown);
    const int content = int(std::ceil(panel.window()->rootObject()->implicitHeight()));
    EXPECT_EQ(shown.height(), content);
    delegate->applicationWillTerminate();
}

// With the log's disk answering nothing (a frozen file system), a click opens the panel once the
// read wait's limit has passed, with what it has; when the disk answers again, the panel shows
// the log's rows and grows to hold them.
TEST_F(AppDelegateTest, ThePanelOpensWhileTheLogsDiskStallsAndGrowsAsTheRowsCome) {
    DiskShim disk(std::chrono::seconds(20));
    launch();
    failing = true;
    advance(60);
    ASSERT_TRUE(delegate->monitor()->openIncident());
    PanelFeature& feature = *delegate->panel();
    PanelController& panel = feature.panel();
    QSignalSpy shows(&panel, &PanelController::didShow);

    disk.stall(DiskShim::Stalling::everything);
    feature.toggle();
    ASSERT_TRUE(shows.wait(10000)) << "the click was lost";
    EXPECT_FALSE(feature.model().isCurrent()) << "opened by the log's answer, not by the limit";
    EXPECT_TRUE(disk.holdingASync()) << "the read did not wait on the disk";
    EXPECT_TRUE(feature.model().incidents().empty());
    const int shownHeight = panel.frame().height();

    disk.release();
    ASSERT_TRUE(feature.model().waitUntilCurrent(std::chrono::seconds(10)));
    ASSERT_EQ(feature.model().incidents().size(), 1u);
    const auto content = [&] {
        return int(std::ceil(panel.window()->rootObject()->implicitHeight()));
    };
    EXPECT_TRUE(QTest::qWaitFor([&] { return panel.frame().height() == content(); }, 10000))
        << panel.frame().height() << " px shown for " << content() << " px of rows";
    EXPECT_GT(panel.frame().height(), shownHeight);
    EXPECT_TRUE(panel.isVisible());
    EXPECT_EQ(shows.count(), 1);
    EXPECT_FALSE(disk.timedOut());
    delegate->applicationWillTerminate();
}

// With the home's file system frozen, a change of a setting holds up neither the program nor its
// quit: the change is in use at once, and quit waits for it within its limit, so that a home
// that thaws meanwhile has it written.
TEST_F(AppDelegateTest, ASettingChangedOnAFrozenHomeIsWaitedForByQuit) {
    FrozenDisk disk;
    if (const std::string why = disk.mount(); !why.empty()) {
        GTEST_SKIP() << why;
    }
    settingsStore = std::make_unique<SettingsStore>((disk.folder() / "Skelvane").string(),
                                                    [](const std::string&) {});
    settings = std::make_unique<AppSettings>(*settingsStore);
    settings->registerDefaults();
    launch();
    ASSERT_FALSE(settings->keepAwakeOnPower());

    ASSERT_EQ(disk.freeze(), "");
    settings->set(SettingsKey::keepAwakeOnPower, true);
    EXPECT_TRUE(settings->keepAwakeOnPower());
    EXPECT_FALSE(disk.thawedByItself()) << "the change waited on the frozen home";

    // The home thaws while quit waits.
    std::atomic<bool> quitting = false;
    std::thread thawer([&] {
        quitting.wait(false);
        disk.thaw();
    });
    quitting = true;
    quitting.notify_one();
    delegate->applicationWillTerminate();
    thawer.join();
    std::ifstream written(settingsStore->filePath());
    const auto stored = nlohmann::json::parse(written, nullptr, false);
    EXPECT_TRUE(stored.is_object() && stored.value("keepAwakeOnPower", false)) << stored.dump();
    EXPECT_FALSE(disk.thawedByItself());
}

// With the log's file system frozen at launch, the launch goes on: the cycles run and wait in
// memory, the tool tip soon says the disk does not answer, and once it thaws every cycle of the
// freeze is in the log.
TEST_F(AppDelegateTest, ALaunchOnAFrozenLogDiskRunsItsCyclesAndWritesThemOnceItThaws) {
    FrozenDisk disk;
    if (const std::string why = disk.mount(); !why.empty()) {
        GTEST_SKIP() << why;
    }
    environment.paths.dataHome = disk.folder().string();
    ASSERT_EQ(disk.freeze(), "");
    AppServices services = fakeServices();
    services.logHangLimit = std::chrono::milliseconds(200);
    delegate = std::make_unique<AppDelegate>(LaunchOptions{}, *settings, std::move(services));
    delegate->applicationDidFinishLaunching();
    EXPECT_FALSE(disk.thawedByItself()) << "the launch waited for the frozen disk";
    QSignalSpy cycles(delegate->monitor(), &MonitorEngine::cycleFinished);
    advance(30);
    EXPECT_GE(cycles.count(), 3);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return delegate->statusItem()->logWritesFailing(); }, 10'000));
    EXPECT_EQ(delegate->monitor()->logWriteError(), "the disk does not answer");
    EXPECT_FALSE(readable()) << "the log was opened on a frozen disk";
    EXPECT_FALSE(disk.thawedByItself()) << "the cycles waited for the frozen disk";

    disk.thaw();
    ASSERT_TRUE(QTest::qWaitFor([&] { return readable(); }, 10'000));
    const auto sampleCount = [&] { return int(delegate->store()->samples(all).size()); };
    EXPECT_TRUE(QTest::qWaitFor([&] { return sampleCount() == cycles.count(); }, 10'000))
        << sampleCount() << " of " << cycles.count() << " cycles in the log";
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return !delegate->statusItem()->logWritesFailing(); }, 10'000));
    EXPECT_TRUE(delegate->statusItem()->logNotKept().isEmpty()) << "kept on disk";
    delegate->applicationWillTerminate();
    EXPECT_EQ(LogStore::openForReading(environment.paths.logFile())->samples(all).size(),
              std::size_t(cycles.count()));
}

// Another copy, one this one could not reach, keeps the log: the launch ends with status 1 and
// says why, as soon as the opening found it. In a process of its own: an application told to
// exit runs no event loop again.
TEST_F(AppDelegateTest, ALogAnotherCopyKeepsEndsTheLaunch) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const LogStore other(LogStore::defaultURL(environment.paths));
    EXPECT_EXIT(
        {
            delegate = std::make_unique<AppDelegate>(LaunchOptions{}, *settings, fakeServices());
            delegate->applicationDidFinishLaunching();
            QEventLoop loop;
            // Only a bound for a launch that never ends.
            QTimer::singleShot(30'000, &loop, [&loop] { loop.exit(2); });
            std::_Exit(loop.exec());
        },
        ::testing::ExitedWithCode(1),
        "another copy is keeping the log: .*; this copy could not reach it");
}

// What the panel's rows and the General tab ask reaches the part that does it: the pause row
// pauses the engine (the tray menu and the panel follow it), "Run" starts a speed test that
// suppresses the cycles, "Settings…" hides the panel and shows the settings, and the switch for
// automatic update checks changes the updater's setting.
TEST_F(AppDelegateTest, ThePanelsRowsAndTheGeneralTabReachTheirParts) {
    launch();
    advance(30);
    PanelController& panel = delegate->panel()->panel();
    PanelOverview& overview = *panel.overview();
    panel.show(QRect());

    overview.togglePause();
    EXPECT_TRUE(delegate->monitor()->isPaused());
    EXPECT_TRUE(delegate->statusItem()->isPaused());
    EXPECT_TRUE(QTest::qWaitFor([&] { return overview.pauseTitle() == "Resume monitoring"; }));
    overview.togglePause();
    EXPECT_FALSE(delegate->monitor()->isPaused());
    EXPECT_FALSE(delegate->statusItem()->isPaused());

    overview.speedTest()->run();
    EXPECT_TRUE(delegate->speed()->running());
    EXPECT_TRUE(delegate->monitor()->speedTestRunning());
    ASSERT_TRUE(QTest::qWaitFor([this] { return !delegate->speed()->running(); }, 10000));
    EXPECT_FALSE(delegate->monitor()->speedTestRunning());

    test::DebugLines lines;
    overview.openSettings();
    EXPECT_FALSE(panel.isVisible());
    EXPECT_TRUE(lines.waitFor("settings shown on General"));

    GeneralActions& general = delegate->settingsWindows()->general();
    ASSERT_TRUE(delegate->updates()->automaticChecks());
    general.setAutomaticChecks(false);
    EXPECT_FALSE(delegate->updates()->automaticChecks());
    EXPECT_FALSE(general.automaticChecks());
    delegate->applicationWillTerminate();
}

// The General tab shows what the launch found: the stored shortcut, and that it could not be
// grabbed (there is no X11 here); keep-awake switched on but refused by the system (there is no
// bus here) says so too.
TEST_F(AppDelegateTest, GeneralTabSaysWhatTheLaunchCouldNotTake) {
    settingsStore->set("togglePanelShortcut", "Ctrl+Alt+K");
    set("keepAwakeOnPower", "true");
    launch();
    GeneralActions& general = delegate->settingsWindows()->general();
    EXPECT_EQ(general.hotKey(), "Ctrl+Alt+K");
    EXPECT_EQ(general.hotKeyMessage(), "This shortcut could not be registered. Try another.");
    EXPECT_TRUE(QTest::qWaitFor([&] { return !general.keepAwakeMessage().isEmpty(); }, 5000));
    set("keepAwakeOnPower", "false");
    EXPECT_TRUE(QTest::qWaitFor([&] { return general.keepAwakeMessage().isEmpty(); }, 5000));
}

// Once seen, the welcome window is not offered again.
TEST_F(AppDelegateTest, WelcomeSeenIsNotShownAgain) {
    set("hasSeenWelcome", "true");
    test::DebugLines lines;
    launch();
    ASSERT_TRUE(lines.waitFor("welcome not shown: seen before"));
    for (const auto& line : lines.finish()) {
        EXPECT_FALSE(line.starts_with("welcome shown at ")) << line;
    }
}

TEST_F(AppDelegateTest, OldSamplesAreRolledUpAtLaunch) {
    const Instant old = std::floor((now - 40 * 86'400) / 60.0) * 60;
    {
        LogStore seeded(LogStore::defaultURL(environment.paths));
        for (int i = 0; i < 6; ++i) {
            seeded.record(good(old + i * 10), CycleState::ok);
        }
    }
    launch();
    const TimeSpan oldMinute{old, old + 60};
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return delegate->store()->samples(oldMinute).size() == 1; }, 5000));
    EXPECT_EQ(delegate->store()->samples(oldMinute)[0].cycles, 6);
    delegate->applicationWillTerminate();
}

TEST_F(AppDelegateTest, IncidentLeftOpenByAnEarlierRunIsClosedAtLaunch) {
    const Instant start = now - 3600;
    std::int64_t id = 0;
    {
        LogStore earlier(LogStore::defaultURL(environment.paths));
        id = earlier.insert(Incident{IncidentKind::outage,
                                     start,
                                     start + 40,
                                     std::nullopt,
                                     std::nullopt,
                                     {{CycleState::ispDown, 5}}});
    }
    launch();
    // Done on the store thread, before any row of this run.
    const auto closedRow = [&] {
        const auto rows = delegate->store()->incidents({start, start + 1});
        return !rows.empty() && rows[0].incident.end.has_value();
    };
    ASSERT_TRUE(QTest::qWaitFor(closedRow, 5000));
    const auto rows = delegate->store()->incidents({start, start + 1});
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].id, id);
    EXPECT_EQ(rows[0].incident.end, start + 40);
    EXPECT_EQ(rows[0].incident.endReason, IncidentEnd::monitoringStopped);
    delegate->applicationWillTerminate();
}

// Another program holds the log at launch longer than a write waits for a lock: the incident a
// killed run left open is closed once the log is free, ahead of this run's rows.
TEST_F(AppDelegateTest, IncidentLeftOpenIsClosedOnceALogHeldAtLaunchIsFree) {
    const Instant start = now - 3600;
    const std::string log = LogStore::defaultURL(environment.paths);
    {
        LogStore earlier(log);
        earlier.insert(Incident{IncidentKind::outage,
                                start,
                                start + 40,
                                std::nullopt,
                                std::nullopt,
                                {{CycleState::ispDown, 5}}});
    }
    SqliteDatabase holder = SqliteDatabase::openFile(log);
    holder.execute("BEGIN IMMEDIATE");
    launch();
    failing = true;
    advance(60);
    ASSERT_TRUE(delegate->monitor()->openIncident()) << "an outage of this run";
    ASSERT_TRUE(QTest::qWaitFor([&] { return delegate->monitor()->logWritesFailing(); }, 20'000))
        << "the log's writes wait for the other program";

    holder.execute("COMMIT");
    turn();
    const auto rows = [&] { return delegate->store()->incidents(all); };
    ASSERT_TRUE(QTest::qWaitFor([&] { return rows().size() == 2; }, 10'000));
    EXPECT_EQ(rows()[0].incident.end, start + 40);
    EXPECT_EQ(rows()[0].incident.endReason, IncidentEnd::monitoringStopped);
    EXPECT_FALSE(rows()[1].incident.end) << "this run's own stays open";
    delegate->applicationWillTerminate();
}

// The lock file removed while running is taken again at once, not at the next write: a copy
// started meanwhile finds the log kept.
TEST_F(AppDelegateTest, ARemovedLockFileIsTakenAgainAtOnce) {
    launch();
    const std::string log = environment.paths.logFile();
    test::DebugLines lines;
    ASSERT_TRUE(std::filesystem::remove(log + ".lock"));
    ASSERT_TRUE(lines.waitFor("log store: " + log + ".lock is held"));
    std::optional<LogStoreError::Kind> refused;
    try {
        LogStore another(log);
    } catch (const LogStoreError& error) {
        refused = error.kind();
    }
    EXPECT_EQ(refused, LogStoreError::Kind::locked);
    delegate->applicationWillTerminate();
}

TEST_F(AppDelegateTest, RouterIsCheckedOnceAtLaunchOffTheMainThread) {
    router = "192.0.2.1";
    test::DebugLines lines;
    launch();
    // The answer comes back through the event loop, after the worker's ping.
    EXPECT_TRUE(lines.waitFor("router 192.0.2.1: 1/1 replies"));
    delegate->applicationWillTerminate();
    delegate.reset();
    EXPECT_EQ(pinged, std::vector<std::string>{"192.0.2.1"});
}

TEST_F(AppDelegateTest, NoRouterNoCheck) {
    test::DebugLines lines;
    launch();
    EXPECT_TRUE(lines.waitFor("router: none known, no echo sent"));
    delegate.reset();
    EXPECT_TRUE(pinged.empty());
    for (const auto& line : lines.finish()) {
        EXPECT_FALSE(line.starts_with("router ")) << "no echo's outcome: " << line;
    }
}

TEST_F(AppDelegateTest, UnopenableLogFallsBackToMemory) {
    // The data folder is a plain file, so the log's folder cannot be made.
    const std::string blocked = home + "/blocked";
    std::ofstream(blocked) << "not a folder";
    environment.paths.dataHome = blocked;

    launch();
    ASSERT_NE(delegate->toast()->view(), nullptr);
    EXPECT_EQ(delegate->toast()->view()->text(), "Skelvane could not open its log");
    EXPECT_TRUE(delegate->toast()->view()->isVisible());
    advance(20);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !delegate->store()->samples(all).empty(); }, 5000))
        << "monitoring goes on in memory";
    EXPECT_EQ(delegate->statusItem()->logNotKept(), "Skelvane could not open its log")
        << "said for as long as the log is not kept";
    delegate->applicationWillTerminate();
    EXPECT_EQ(eventKinds(*delegate->store()).back(), Kind::quit);
    std::ifstream in(blocked);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "not a folder");
}

TEST_F(AppDelegateTest, ADamagedLogIsKeptAsideAndANewOneStartedInItsPlace) {
    const std::filesystem::path log = environment.paths.logFile();
    std::filesystem::create_directories(log.parent_path());
    std::ofstream(log) << "not a database";

    launch();
    ASSERT_NE(delegate->toast()->view(), nullptr);
    const std::string said = delegate->toast()->view()->text().toStdString();
    EXPECT_TRUE(said.starts_with("Skelvane's log was damaged: it is kept as log.sqlite.damaged-"))
        << said;
    EXPECT_TRUE(said.ends_with(" and a new log was started")) << said;
    EXPECT_EQ(delegate->statusItem()->logNotKept().toStdString(), said);
    advance(20);
    delegate->applicationWillTerminate();
    EXPECT_FALSE(LogStore::openForReading(log)->samples(all).empty()) << "kept in the new file";
}

TEST_F(AppDelegateTest, ALogPutInPlaceWhileRunningIsKeptAsReplacedAndTheUserTold) {
    launch();
    advance(20);
    // A backup restored over the running log.
    const std::filesystem::path log = environment.paths.logFile();
    const std::filesystem::path restored = home + "/restored.sqlite";
    { LogStore backup(restored); }
    std::filesystem::rename(restored, log);
    advance(20);
    const auto said = [&] {
        return delegate->toast()->view() ? delegate->toast()->view()->text().toStdString()
                                         : std::string();
    };
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return said().starts_with("Another file was put in place of Skelvane's log: it is "
                                      "kept as log.sqlite.replaced-");
        },
        5000))
        << said();
    EXPECT_TRUE(
        said().ends_with(" and the log goes on at its place with the rows Skelvane still holds"))
        << said();
    EXPECT_TRUE(delegate->statusItem()->logNotKept().isEmpty());
    delegate->applicationWillTerminate();
}

TEST_F(AppDelegateTest, ScratchLogThatIsNotAFileIsRefused) {
    if (geteuid() != 0) {
        GTEST_SKIP() << "making a device needs root";
    }
    // A device like /dev/null, made in the scratch folder so that nothing lands in /dev when
    // the log is wrongly opened: SQLite would put its journal beside it.
    const std::string device = home + "/null";
    ASSERT_EQ(::mknod(device.c_str(), S_IFCHR | 0666, ::makedev(1, 3)), 0) << std::strerror(errno);
    environment.debug.debugRun = true;
    environment.debug.database = device;

    test::DebugLines lines;
    launch();
    ASSERT_NE(delegate->toast()->view(), nullptr);
    EXPECT_EQ(delegate->toast()->view()->text(), "Skelvane could not open its log");
    const auto messages = lines.finish();
    EXPECT_NE(
        std::find(messages.begin(), messages.end(),
                  "could not open the log: the scratch log " + device + " is not a regular file"),
        messages.end());
    delegate->applicationWillTerminate();
    EXPECT_EQ(eventKinds(*delegate->store()).back(), Kind::quit) << "logged in memory";
    EXPECT_FALSE(std::filesystem::exists(device + "-journal"));
    EXPECT_FALSE(std::filesystem::exists(device + "-wal"));
    EXPECT_FALSE(std::filesystem::exists(home + "/XDG_DATA_HOME/Skelvane")) << "nor the real log";
}

} // namespace
} // namespace skelvane

namespace skelvane {
namespace {

// Whether the delegate carries out a URL command: when the user allows them, or in a debug run.
TEST_F(AppDelegateTest, URLCommandsNeedTheSettingOrADebugRun) {
    struct Case {
        const char* name;
        bool allowed;
        bool debugRun;
        bool carriedOut;
    };
    const Case cases[] = {
        {"refused in a normal run", false, false, false},
        {"allowed by the setting", true, false, true},
        {"accepted in a debug run", false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        set("allowURLCommands", c.allowed ? "true" : "false");
        environment.debug.debugRun = c.debugRun;
        launch();
        PanelController& panel = delegate->panel()->panel();
        QSignalSpy shown(&panel, &PanelController::didShow);
        QSignalSpy hidden(&panel, &PanelController::didHide);
        // The launch ends once the tray icon has its place: at once offscreen, where no tray
        // tells it. Accepted URLs are carried out from the next turn of the event loop on
        // (where a refused one would be too), refused ones are dropped at once.
        QSignalSpy launched(delegate->trayPlace(), &TrayPlaceWait::ready);
        ASSERT_TRUE(delegate->trayPlace()->isReady() || launched.wait(5000));
        test::DebugLines lines;
        const auto carriedOut = [&](QSignalSpy& spy) {
            if (!c.carriedOut) {
                QCoreApplication::sendPostedEvents();
                return spy.count() > 0;
            }
            return spy.wait(5000);
        };
        delegate->openURLs({"skelvane://show"});
        EXPECT_EQ(carriedOut(shown), c.carriedOut);
        delegate->openURLs({"skelvane://hide"});
        EXPECT_EQ(carriedOut(hidden), c.carriedOut);
        const auto messages = lines.finish();
        EXPECT_EQ(
            std::count(messages.begin(), messages.end(), "url ignored: allowURLCommands is off"),
            c.carriedOut ? 0 : 2);
        EXPECT_FALSE(panel.isVisible());
        delegate->applicationWillTerminate();
        delegate.reset();
    }
}

// A later copy's plain start shows the panel: before the launch has made it nothing happens,
// and during the launch it waits, as the launch's own URLs do, for the tray icon's place.
TEST_F(AppDelegateTest, LaterStartShowsThePanelOnceTheLaunchHasEnded) {
    delegate = std::make_unique<AppDelegate>(LaunchOptions{}, *settings, fakeServices());
    delegate->showPanel();
    delegate->applicationDidFinishLaunching();
    PanelController& panel = delegate->panel()->panel();
    QSignalSpy shown(&panel, &PanelController::didShow);
    delegate->showPanel();
    EXPECT_FALSE(panel.isVisible());
    ASSERT_TRUE(shown.wait(5000));
    EXPECT_EQ(shown.count(), 1);
    EXPECT_TRUE(delegate->trayPlace()->isReady());
    delegate->applicationWillTerminate();
}

// The tray menu and the panel's row both open the export dialog over a hidden panel; a written
// report is confirmed by a toast at the tray icon, a failed one by no toast.
TEST_F(AppDelegateTest, ExportOpensTheDialogOverAHiddenPanelAndASavedReportIsToasted) {
    launch();
    PanelController& panel = delegate->panel()->panel();
    ReportExportController& exporter = delegate->reports()->controller();
    for (const bool fromMenu : {true, false}) {
        SCOPED_TRACE(fromMenu ? "menu" : "panel");
        panel.show(QRect());
        ASSERT_TRUE(panel.isVisible());
        if (fromMenu) {
            triggerMenu(QStringLiteral("Export Report") + QChar(0x2026));
        } else {
            panel.overview()->exportReport();
        }
        EXPECT_FALSE(panel.isVisible());
        // Once the log told its first sample, for the names.
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return delegate->reports()->chooser().isOpen(); }, 10000));
        delegate->reports()->chooser().close();
    }
    Q_EMIT exporter.exportFinished(false);
    EXPECT_EQ(delegate->toast()->view(), nullptr);
    Q_EMIT exporter.exportFinished(true);
    ASSERT_NE(delegate->toast()->view(), nullptr);
    EXPECT_EQ(delegate->toast()->view()->text(), "Report saved");
    delegate->applicationWillTerminate();
}

// A scheduled check at launch that finds a newer version puts it in the tray menu and says so
// in a toast, with the version as the feed gives it.
TEST_F(AppDelegateTest, NewerVersionIsAnnouncedInTheMenuAndAToast) {
    test::LocalHttpServer feed([](const std::string&) {
        test::LocalHttpServer::Reply reply;
        reply.body = R"({"version": "99.0", "downloadPage": "https://example.org/"})";
        return reply;
    });
    settingsStore->set("updateFeedURL", feed.baseURL() + "/feed");
    launch();
    // The check may have ended while the launch waited for the log.
    ASSERT_TRUE(QTest::qWaitFor([this] { return delegate->toast()->view() != nullptr; }, 10000));
    EXPECT_EQ(delegate->toast()->view()->text(), "Skelvane 99.0 is available");
    triggerMenu(QStringLiteral("Update to 99.0") + QChar(0x2026));
    delegate->applicationWillTerminate();
}

// The menu's check for updates is answered in a small window when nothing newer is on offer;
// a build without a feed offers no check at all.
TEST_F(AppDelegateTest, UsersCheckForUpdatesIsAnswered) {
    launch();
    auto menu = delegate->statusItem()->makeMenu();
    for (const QAction* action : menu->actions()) {
        EXPECT_NE(action->text(), QStringLiteral("Check for Updates…"));
    }
    EXPECT_FALSE(delegate->settingsWindows()->general().checksForUpdates());
    delegate->applicationWillTerminate();
    delegate.reset();

    test::LocalHttpServer feed([](const std::string&) {
        test::LocalHttpServer::Reply reply;
        reply.body = R"({"version": "0.0.1", "downloadPage": "https://example.org/"})";
        return reply;
    });
    settingsStore->set("updateFeedURL", feed.baseURL() + "/feed");
    launch();
    EXPECT_TRUE(delegate->settingsWindows()->general().checksForUpdates());
    triggerMenu(QStringLiteral("Check for Updates…"));
    ASSERT_TRUE(QTest::qWaitFor([this] { return delegate->updateAlert()->window(); }, 10000));
    QMessageBox* alert = delegate->updateAlert()->window();
    EXPECT_TRUE(alert->isVisible());
    EXPECT_EQ(alert->text(), "Skelvane is up to date");
    QTest::mouseClick(alert->button(QMessageBox::Ok), Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([this] { return !delegate->updateAlert()->window(); }, 2000));
    delegate->applicationWillTerminate();
}

// A debug run with a snapshot folder photographs every screen in light and then dark, over the
// demo log, into the build's pictures folder.
TEST_F(AppDelegateTest, DebugRunWritesTheSnapshots) {
    const std::string folder = std::string(SKELVANE_PICTURE_DIR) + "/snapshots";
    std::filesystem::remove_all(folder);
    environment.debug.debugRun = true;
    environment.debug.snapshotDirectory = folder;
    environment.debug.snapshotDelay = 0;
    // Before the launch, which waits for the log: the snapshots may start meanwhile.
    test::DebugLines lines;
    launch();
    advance(60);
    failing = true;
    advance(120);
    failing = false;
    advance(60);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return std::filesystem::exists(folder + "/settings-notifications-dark.png"); },
        30000));
    const auto messages = lines.finish();
    std::vector<std::string> written;
    for (const std::string& message : messages) {
        if (message.starts_with("snapshot: ")) {
            written.push_back(message.substr(10, message.find(".png") - 10));
        }
    }
    std::vector<std::string> expected;
    for (const char* appearance : {"light", "dark"}) {
        for (const char* screen :
             {"panel", "panel-detail", "panel-all", "statusitem", "welcome", "settings-general",
              "settings-monitoring", "settings-speedtest", "settings-notifications"}) {
            expected.push_back(std::string(screen) + "-" + appearance);
        }
    }
    EXPECT_EQ(written, expected);
    // After the last picture; the cycles' lines go on.
    const auto done = std::find(messages.begin(), messages.end(), "snapshots done");
    ASSERT_NE(done, messages.end());
    EXPECT_TRUE(std::none_of(done, messages.end(), [](const std::string& line) {
        return line.starts_with("snapshot: ");
    }));
    for (const std::string& name : expected) {
        const QImage picture(QString::fromStdString(folder + "/" + name + ".png"));
        EXPECT_FALSE(picture.isNull()) << name;
    }
    EXPECT_EQ(QImage(QString::fromStdString(folder + "/statusitem-light.png")).size(),
              QSize(300, 24));
    // Each settings tab is as tall as its rows, in both appearances: its last box ends 20 pixels
    // above the bottom edge, with nothing below it.
    for (const char* tab : {"general", "monitoring", "speedtest", "notifications"}) {
        const auto picture = [&](const char* appearance) {
            return QImage(
                QString::fromStdString(folder + "/settings-" + tab + "-" + appearance + ".png"));
        };
        SCOPED_TRACE(tab);
        EXPECT_EQ(picture("light").size(), picture("dark").size());
        for (const char* appearance : {"light", "dark"}) {
            SCOPED_TRACE(appearance);
            const QImage shown = picture(appearance);
            const QColor background = shown.pixelColor(250, shown.height() - 2);
            EXPECT_NE(shown.pixelColor(250, shown.height() - 22), background);
            EXPECT_EQ(shown.pixelColor(250, shown.height() - 19), background);
        }
    }
    EXPECT_FALSE(delegate->accessibility().reduceTransparency()) << "solid only while drawing";
    delegate->applicationWillTerminate();
}

} // namespace
} // namespace skelvane
