#include "shell/AppDelegate.h"
#include "DebugLines.h"
#include "NetLab.h"
#include "monitor/MonitorEngine.h"
#include "panel/StatusItemController.h"
#include "panel/ToastController.h"
#include "panel/ToastView.h"
#include "settings/AppSettings.h"
#include "store/LogStore.h"

#include <QAction>
#include <QDateTime>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <filesystem>
#include <fstream>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace skelvane {
namespace {

using Kind = MonitorEvent::Kind;

// The tray program's delegate with its real engine and probes, run on the main thread moved into
// a private network namespace (nothing leaves it), with scratch XDG folders.
class AppDelegateTest : public testing::Test {
protected:
    void SetUp() override {
        if (const auto why = test::NetLab::unavailableReason(); !why.empty()) {
            GTEST_SKIP() << why;
        }
        lab = std::make_unique<test::NetLab>();
        home = QDir(scratch.path()).filePath("home").toStdString();
        Environment variables{{"HOME", home}};
        for (const char* name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_RUNTIME_DIR"}) {
            const std::string folder = home + "/" + name;
            std::filesystem::create_directories(folder);
            variables[name] = folder;
        }
        environment.paths = AppPaths::fromEnvironment(variables, home);
        hostNamespace = ::open("/proc/thread-self/ns/net", O_RDONLY | O_CLOEXEC);
        test::NetLab::enter(lab->client(), false);
        store = std::make_unique<SettingsStore>(home + "/XDG_CONFIG_HOME/Skelvane",
                                                [](const std::string&) {});
        settings = std::make_unique<AppSettings>(*store);
        settings->registerDefaults();
    }

    void TearDown() override {
        delegate.reset();
        if (hostNamespace >= 0) {
            ::setns(hostNamespace, CLONE_NEWNET);
            ::close(hostNamespace);
        }
    }

    std::vector<Kind> eventKinds(const LogStore& log) const {
        std::vector<Kind> kinds;
        for (const MonitorEvent& e : log.events({0, 4e9})) {
            kinds.push_back(e.kind);
        }
        return kinds;
    }

    QAction* menuAction(QMenu& menu, const QString& title) {
        for (QAction* action : menu.actions()) {
            if (action->text() == title) {
                return action;
            }
        }
        return nullptr;
    }

    QTemporaryDir scratch;
    std::string home;
    AppEnvironment environment;
    int hostNamespace = -1;
    std::unique_ptr<test::NetLab> lab;
    std::unique_ptr<SettingsStore> store;
    std::unique_ptr<AppSettings> settings;
    std::unique_ptr<AppDelegate> delegate;
};

TEST_F(AppDelegateTest, MonitorsPausesResumesAndQuits) {
    delegate = std::make_unique<AppDelegate>(LaunchOptions{}, *settings, environment);
    delegate->applicationDidFinishLaunching();
    LogStore& log = *delegate->store();
    const TimeSpan all{0, 4e9};
    ASSERT_TRUE(QTest::qWaitFor([&] { return !log.samples(all).empty(); }, 30'000));
    EXPECT_EQ(eventKinds(log).front(), Kind::launch);

    auto menu = delegate->statusItem()->makeMenu();
    QAction* pause = menuAction(*menu, "Pause Monitoring");
    ASSERT_NE(pause, nullptr);
    pause->trigger();
    EXPECT_TRUE(delegate->monitor()->isPaused());
    EXPECT_EQ(delegate->monitor()->glyph(), StatusGlyph::notMonitoring);
    EXPECT_EQ(delegate->statusItem()->glyph(), StatusGlyph::notMonitoring);

    menu = delegate->statusItem()->makeMenu();
    QAction* resume = menuAction(*menu, "Resume Monitoring");
    ASSERT_NE(resume, nullptr);
    resume->trigger();
    EXPECT_FALSE(delegate->monitor()->isPaused());

    delegate->applicationWillTerminate();
    const auto kinds = eventKinds(log);
    EXPECT_NE(std::find(kinds.begin(), kinds.end(), Kind::pause), kinds.end());
    EXPECT_NE(std::find(kinds.begin(), kinds.end(), Kind::resume), kinds.end());
    EXPECT_EQ(kinds.back(), Kind::quit);
    for (const StoredIncident& row : log.incidents(all)) {
        EXPECT_FALSE(row.incident.isOpen());
    }

    // Everything reached the real file.
    delegate.reset();
    const LogStore reopened(home + "/XDG_DATA_HOME/Skelvane/log.sqlite");
    EXPECT_EQ(eventKinds(reopened), kinds);
}

TEST_F(AppDelegateTest, RollsUpOldSamplesAndFollowsSettingChanges) {
    // A minute of samples 40 days ago, in the log the program will open.
    const Instant old = std::floor((QDateTime::currentSecsSinceEpoch() - 40 * 86'400) / 60.0) * 60;
    {
        LogStore seeded(LogStore::defaultURL(environment.paths));
        for (int i = 0; i < 6; ++i) {
            CycleSample sample{old + i * 10, true,         std::nullopt, {},
                               true,         std::nullopt, std::nullopt};
            seeded.record(sample, CycleState::ok);
        }
    }
    delegate = std::make_unique<AppDelegate>(LaunchOptions{}, *settings, environment);
    delegate->applicationDidFinishLaunching();
    const TimeSpan oldMinute{old, old + 60};
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return delegate->store()->samples(oldMinute).size() == 1; }, 10'000))
        << "rolled up at launch";
    EXPECT_EQ(delegate->store()->samples(oldMinute)[0].cycles, 6);

    // Another process (the command line's --set) changes the settings file.
    SettingsStore other(home + "/XDG_CONFIG_HOME/Skelvane", [](const std::string&) {});
    AppSettings(other).apply("monitorInterval", "30");
    AppSettings(other).apply("latencyThresholdMs", "80");
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return delegate->monitor()->timing().interval == 30; }, 10'000));
    EXPECT_EQ(delegate->monitor()->thresholds().latencyMs, 80);
    delegate->applicationWillTerminate();
}

TEST_F(AppDelegateTest, IncidentLeftOpenByAnEarlierRunIsClosedAtLaunch) {
    const Instant start = QDateTime::currentSecsSinceEpoch() - 3600;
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
    delegate = std::make_unique<AppDelegate>(LaunchOptions{}, *settings, environment);
    delegate->applicationDidFinishLaunching();
    const auto rows = delegate->store()->incidents({start, start + 1});
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].id, id);
    EXPECT_EQ(rows[0].incident.end, start + 40);
    EXPECT_EQ(rows[0].incident.endReason, IncidentEnd::monitoringStopped);
    delegate->applicationWillTerminate();
}

TEST_F(AppDelegateTest, UnopenableLogFallsBackToMemory) {
    // The data folder is a plain file, so the log's folder cannot be made.
    const std::string blocked = home + "/blocked";
    std::ofstream(blocked) << "not a folder";
    environment.paths.dataHome = blocked;

    delegate = std::make_unique<AppDelegate>(LaunchOptions{}, *settings, environment);
    delegate->applicationDidFinishLaunching();
    ASSERT_NE(delegate->toast()->view(), nullptr);
    EXPECT_EQ(delegate->toast()->view()->text(), "Skelvane could not open its log");
    EXPECT_TRUE(delegate->toast()->view()->isVisible());

    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return !delegate->store()->samples({0, 4e9}).empty();
        },
        30'000))
        << "monitoring goes on in memory";
    delegate->applicationWillTerminate();
    EXPECT_EQ(eventKinds(*delegate->store()).back(), Kind::quit);
    std::ifstream in(blocked);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "not a folder");
    EXPECT_FALSE(std::filesystem::exists(home + "/XDG_DATA_HOME/Skelvane"));
}

TEST_F(AppDelegateTest, ScratchLogThatIsNotAFileIsRefused) {
    // A device like /dev/null, made in the scratch folder so that nothing lands in /dev when
    // the log is wrongly opened: SQLite would put its journal beside it.
    const std::string device = home + "/null";
    ASSERT_EQ(::mknod(device.c_str(), S_IFCHR | 0666, ::makedev(1, 3)), 0) << std::strerror(errno);
    environment.debug.debugRun = true;
    environment.debug.database = device;

    test::DebugLines lines;
    delegate = std::make_unique<AppDelegate>(LaunchOptions{}, *settings, environment);
    delegate->applicationDidFinishLaunching();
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
