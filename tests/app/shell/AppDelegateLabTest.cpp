/*
 * Takes one delegate through a whole run: launch, first sample, pause and resume from the tray
 * menu, quit. What the log tells at the end is then compared with a second reading from disk. The
 * fixture prepares folders, paths and settings before the delegate exists, and keeps a way back to
 * the thread's first network namespace for the teardown.
 */
#include "shell/AppDelegate.h"

#include "NetLab.h"
#include "monitor/MonitorEngine.h"
#include "panel/StatusItemController.h"
#include "settings/AppSettings.h"
#include "store/LogStore.h"
#include "store/LogStoreError.h"

#include <QAction>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>

#include <filesystem>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <unistd.h>

namespace skelvane {
namespace {

using Kind = MonitorEvent::Kind;

// The tray program's delegate with its live services, real engine and probes, run on the main
// thread moved into a private network namespace (nothing leaves it), with scratch XDG folders.
class AppDelegateLabTest : public testing::Test {
protected:
    void SetUp() override {
        // A skip here leaves the test body out but TearDown still runs, with a null delegate and
        // hostNamespace at -1.
        if (const auto why = test::NetLab::unavailableReason(); !why.empty()) {
            GTEST_SKIP() << why;
        }
        lab = std::make_unique<test::NetLab>();
        home = QDir(scratch.path()).filePath("home").toStdString();
        Environment variables{{"HOME", home}};
        // The variable's name is also the folder's name, which the log path at the end of the test
        // relies on.
        for (const char* name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_RUNTIME_DIR"}) {
            const std::string folder = home + "/" + name;
            std::filesystem::create_directories(folder);
            variables[name] = folder;
        }
        environment.paths = AppPaths::fromEnvironment(variables, home);
        // Opened before entering the lab: afterwards the same path would name the lab's namespace,
        // and nothing would lead back.
        hostNamespace = ::open("/proc/thread-self/ns/net", O_RDONLY | O_CLOEXEC);
        test::NetLab::enter(lab->client(), false);
        store = std::make_unique<SettingsStore>(home + "/XDG_CONFIG_HOME/Skelvane",
                                                [](const std::string&) {});
        settings = std::make_unique<AppSettings>(*store);
        settings->registerDefaults();
    }

    void TearDown() override {
        // The delegate goes while the thread is still in the lab's namespace and its settings
        // still exist.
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

    // Members are destroyed in reverse order: the settings before the store they refer to, the
    // scratch folder last.
    QTemporaryDir scratch;
    std::string home;
    AppEnvironment environment;
    int hostNamespace = -1;
    std::unique_ptr<test::NetLab> lab;
    std::unique_ptr<SettingsStore> store;
    std::unique_ptr<AppSettings> settings;
    std::unique_ptr<AppDelegate> delegate;
};

TEST_F(AppDelegateLabTest, MonitorsPausesResumesAndQuits) {
    delegate =
        std::make_unique<AppDelegate>(LaunchOptions{}, *settings, AppServices::live(environment));
    delegate->applicationDidFinishLaunching();
    LogStore& log = *delegate->store();
    const TimeSpan all{0, 4e9};
    // The store thread opens the log: reads fail until then.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            // An exception would leave qWaitFor and fail the test; false means another try, with
            // events handled in between.
            try {
                return !log.samples(all).empty();
            } catch (const LogStoreError&) {
                return false;
            }
        },
        30'000));
    EXPECT_EQ(eventKinds(log).front(), Kind::launch);

    auto menu = delegate->statusItem()->makeMenu();
    QAction* pause = menuAction(*menu, "Pause Monitoring");
    ASSERT_NE(pause, nullptr);
    pause->trigger();
    // The test turns no event loop after the trigger, so engine and tray icon must both have
    // changed by its return.
    EXPECT_TRUE(delegate->monitor()->isPaused());
    EXPECT_EQ(delegate->monitor()->glyph(), StatusGlyph::notMonitoring);
    EXPECT_EQ(delegate->statusItem()->glyph(), StatusGlyph::notMonitoring);

    // The entry's title follows the state, so a new menu is made; this destroys the old one, and
    // `pause` with it.
    menu = delegate->statusItem()->makeMenu();
    QAction* resume = menuAction(*menu, "Resume Monitoring");
    ASSERT_NE(resume, nullptr);
    resume->trigger();
    EXPECT_FALSE(delegate->monitor()->isPaused());

    delegate->applicationWillTerminate();
    // Read without a wait: the quit event must be in the log once applicationWillTerminate
    // returns.
    const auto kinds = eventKinds(log);
    EXPECT_NE(std::find(kinds.begin(), kinds.end(), Kind::pause), kinds.end());
    EXPECT_NE(std::find(kinds.begin(), kinds.end(), Kind::resume), kinds.end());
    EXPECT_EQ(kinds.back(), Kind::quit);
    for (const StoredIncident& row : log.incidents(all)) {
        EXPECT_FALSE(row.incident.isOpen());
    }

    // Everything reached the real file.
    delegate.reset();
    // Opened only after the delegate is gone, since a log still kept by one store is refused to
    // another as locked.
    const LogStore reopened(home + "/XDG_DATA_HOME/Skelvane/log.sqlite");
    EXPECT_EQ(eventKinds(reopened), kinds);
}

} // namespace
} // namespace skelvane
