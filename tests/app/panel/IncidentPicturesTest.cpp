/*
 * Each test builds a fresh Rig per palette, which sets the process-wide Palette, fills an
 * in-memory log with twelve incidents, refreshes the model and puts the panel's overview into a
 * view. The tests then steer the rig through its model, clock and minimum speed, and check the
 * visible texts beside each saved image. The clock is fixed at noon, so durations and days in the
 * texts are exact. Callbacks read the rig's members when called, so a changed member shows after a
 * model refresh or a change signal, and the view has to settle before it is read.
 */
#include "PanelTestSources.h"
#include "PanelViewRig.h"
#include "RefreshedPanel.h"
#include "SpeedTestServices.h"
#include "VisibleTexts.h"
#include "panel/PanelController.h"
#include "panel/PanelModel.h"
#include "settings/AppSettings.h"
#include "speedtest/SpeedTestRunner.h"
#include "store/LogReader.h"
#include "store/LogStore.h"
#include "store/LogWriter.h"
#include "theme/Palette.h"
#include "theme/ViewEngine.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fstream>
#include <sys/stat.h>

// Pictures of the incident lists, the incident page (an open outage, a closed and reported one,
// a slowdown), the other-copies warning and the speed-test row in its states, in the light and
// the dark palette, written under the build tree (pictures/) to be looked at.
namespace skelvane {
namespace {

// Noon of Wednesday 12 June 2024 (UTC).
constexpr Instant noon = 1'718'193'600;
constexpr Instant hour = 3600;

// An incident without an end stays open: its last failure is put 30 seconds before noon and it
// gets no end reason. A slowdown that has an end is closed as escalated, which the page words as
// "Became an outage"; an outage is closed as recovered.
Incident incident(IncidentKind kind, Instant start, std::optional<Instant> end,
                  StateCounts counts) {
    Incident made;
    made.kind = kind;
    made.start = start;
    made.lastFailing = end.value_or(noon - 30);
    made.end = end;
    if (end) {
        made.endReason =
            kind == IncidentKind::slowdown ? IncidentEnd::escalated : IncidentEnd::recovered;
    }
    made.stateCounts = std::move(counts);
    return made;
}

struct Rig {
    explicit Rig(bool dark) : scheme(dark ? "-dark" : "-light") {
        Palette::shared().setDark(dark);
        using S = CycleState;
        // It began 725 seconds before the fixed clock, 12 minutes and 5 seconds, which the page
        // rounds down to "12 min so far".
        ongoing = store->insert(incident(IncidentKind::outage, noon - 725, std::nullopt,
                                         {{S::ispDown, 20}, {S::ok, 3}}));
        // It runs from 5 hours before noon to 4 hours 20 minutes before, so 40 minutes.
        slowdown =
            store->insert(incident(IncidentKind::slowdown, noon - 5 * hour, noon - 4 * hour - 1200,
                                   {{S::degraded, 38}, {S::dnsFailure, 2}}));
        reported =
            store->insert(incident(IncidentKind::outage, noon - 26 * hour, noon - 26 * hour + 3960,
                                   {{S::routerDown, 70}, {S::dnsFailure, 9}}));
        // The outage lasted 3960 seconds, 66 minutes, and the report is dated 60 minutes after its
        // start, 6 minutes before it ended.
        store->markReported(reported, noon - 25 * hour, "Fault ref <b>FR-2291</b>");
        // Nine older incidents bring the log to the 12 that "Show all 12" counts. They start 50 to
        // 370 hours before noon, 40 hours apart, and last from 5 to 85 minutes; i = 0, 3 and 6 are
        // slowdowns, the rest outages.
        for (int i = 0; i < 9; ++i) {
            const Instant start = noon - (50 + 40 * i) * hour;
            store->insert(incident(i % 3 ? IncidentKind::outage : IncidentKind::slowdown, start,
                                   start + 300 + 600 * i, {{S::internetDown, 5 + i}}));
        }
        // One other copy is enough for the warning, which counts the running program too and so
        // says "Two copies". It is set before the refresh below, whose callback returns this list.
        copies = {{"/home/user/Downloads/skelvane", {}}};
        PanelSources sources = test::panelSources();
        sources.home = "/home/user";
        sources.region = "GB";
        sources.ukNationSet = [] { return true; };
        sources.minimumDownloadMbps = [this] { return minimum; };
        // The runner is still null here, so the row reads "Not run yet"; the speed-test case
        // builds its own runner and a second panel.
        sources.speed = runner.get();
        panel = std::make_unique<PanelController>(views, model, std::move(sources));
        // The refresh has to finish before the view is made, so that the first picture already
        // holds the incidents.
        test::refreshAndWait(model);
        view = std::make_unique<test::PanelViewRig>(panel->overview(), views.engine());
    }

    QStringList texts() const { return test::visibleTexts(view->root()); }

    void picture(const std::string& name) {
        EXPECT_TRUE(view->save(QString::fromStdString("incidents-" + name + scheme)));
    }

    // The picture of one row of the overview.
    void rowPicture(const char* row, const std::string& name) {
        view->settle();
        const QQuickItem* item = view->find(QString::fromUtf8(row));
        ASSERT_TRUE(item) << row;
        // Adds a margin of 8 at the left and right and 4 above and below, hence 16 and 8 on the
        // size. The box is in scene coordinates because it is cut out of a grab of the whole
        // window.
        const QRectF box =
            item->mapRectToScene(QRectF(-8, -4, item->width() + 16, item->height() + 8));
        QDir().mkpath(QStringLiteral(SKELVANE_PICTURE_DIR));
        EXPECT_TRUE(view->view->grabWindow()
                        .copy(box.toAlignedRect())
                        .save(QStringLiteral(SKELVANE_PICTURE_DIR "/") +
                              QString::fromStdString("row-" + name + scheme) + ".png"));
    }

    // Selects the stored incident with this id from the model's list; an id that is not in the
    // list leaves the selection as it was.
    void open(std::int64_t id) {
        for (const StoredIncident& stored : model.incidents()) {
            if (stored.id == id) {
                model.setSelected(stored);
            }
        }
        view->settle();
    }

    std::string scheme;
    // Declared before the settings store, whose file path is built from this folder.
    QTemporaryDir folder;
    SettingsStore settingsStore{folder.path().toStdString() + "/settings", nullptr};
    AppSettings settings{settingsStore, [] { return std::optional<std::string>("GB"); }};
    // Before the panel and its views, which it outlives.
    ViewEngine views;
    std::unique_ptr<LogStore> store = LogStore::inMemory();
    LogWriter writer{*store};
    LogReader reader{*store};
    // Declared before the panel, which is given a plain pointer to it, so the panel is destroyed
    // first.
    std::unique_ptr<SpeedTestRunner> runner;
    std::vector<AppCopy> copies;
    double minimum = 0;
    Instant now = noon;
    // The clock and the list of copies are read through the rig at each call, so a test can move
    // the day by changing `now` and refreshing.
    PanelModel model{writer,
                     reader,
                     nullptr,
                     ZonedCalendar("UTC"),
                     [this] { return now; },
                     [this] { return copies; }};
    std::unique_ptr<PanelController> panel;
    std::unique_ptr<test::PanelViewRig> view;
    std::int64_t ongoing = 0, slowdown = 0, reported = 0;
};

TEST(IncidentPicturesTest, ListsAndPagesInBothPalettes) {
    for (bool dark : {false, true}) {
        Rig rig(dark);
        rig.picture("overview");
        const QStringList overview = rig.texts();
        EXPECT_TRUE(overview.contains("Show all 12"));
        EXPECT_TRUE(overview.contains("Two copies of Skelvane"));
        EXPECT_TRUE(overview.contains("Not run yet"));

        rig.model.setShowingAll(true);
        rig.view->settle();
        // The sum is 476. The twelve rows do not add to it, since the list keeps to its own area.
        EXPECT_EQ(rig.view->root()->implicitHeight(), 12 + 32 + 420 + 6 + 6)
            << "the list scrolls in its area of 420";
        rig.picture("all");

        rig.open(rig.ongoing);
        EXPECT_TRUE(rig.texts().contains("Ongoing, 12 min so far"));
        EXPECT_TRUE(rig.texts().contains("Still open"));
        rig.picture("page-open");
        rig.open(rig.slowdown);
        EXPECT_TRUE(rig.texts().contains("Became an outage"));
        rig.picture("page-slowdown");
        rig.open(rig.reported);
        EXPECT_TRUE(rig.texts().contains("Reports show when you reported it and count full "
                                         "working days from then."));
        EXPECT_TRUE(rig.view->find("reportedSwitch")->property("checked").toBool());
        rig.picture("page-reported");
        ASSERT_TRUE(rig.view->click("reportedDate"));
        rig.picture("page-reported-picker");
    }
    // The palette is shared by the whole process, so later tests get the light one back.
    Palette::shared().setDark(false);
}

TEST(IncidentPicturesTest, SpeedTestRowInItsStates) {
    for (bool dark : {false, true}) {
        Rig rig(dark);
        // Dated 3300 seconds, 55 minutes, before noon, hence "Today 11:05". The speeds are in bits
        // per second: 52.3e6 shows as 52.3 Mbps and 10.04e6 rounds to 10.
        rig.store->insert(StoredSpeedTest{noon - 3300, {52.3e6, 10.04e6, 14, 900, "eth0"}});
        // A tool that never finishes in time: running, then its failure message.
        const std::string tool = rig.folder.path().toStdString() + "/tool";
        // The temporary stream closes the script at the end of this statement, before it is made
        // executable and run.
        std::ofstream(tool) << "#!/bin/sh\nsleep 30\n";
        ::chmod(tool.c_str(), 0700);
        rig.settings.registerDefaults();
        rig.runner = std::make_unique<SpeedTestRunner>(
            rig.writer, rig.reader, SpeedTestRunner::ConditionsSource{}, rig.settings,
            test::speedTestServices([] { return noon; }, tool, {1.5, 0.5, 64 * 1024}));
        PanelSources sources = test::panelSources();
        sources.minimumDownloadMbps = [&rig] { return rig.minimum; };
        sources.speed = rig.runner.get();
        // The view shows the old panel's overview, so it goes before that panel is replaced.
        rig.view.reset();
        rig.panel = std::make_unique<PanelController>(rig.views, rig.model, std::move(sources));
        rig.view = std::make_unique<test::PanelViewRig>(rig.panel->overview(), rig.views.engine());

        rig.rowPicture("speedTestRow", "speed-result");
        EXPECT_TRUE(rig.texts().contains("52.3 Mbps down, 10 up · Today 11:05"));
        // A new minimum shows with the next showing's refresh, or at once when the settings
        // change (which changes the overview); the day moves on with each refresh.
        rig.minimum = 60;
        test::refreshAndWait(rig.model);
        rig.rowPicture("speedTestRow", "speed-below");
        EXPECT_TRUE(rig.texts().contains("52.3 Mbps down, below your 60 Mbps"));
        rig.minimum = 0;
        // Emitted by hand in place of a settings change: the row reads the minimum again without a
        // model refresh, and 0 means no minimum to compare with.
        Q_EMIT rig.panel->overview()->changed();
        rig.view->settle();
        EXPECT_TRUE(rig.texts().contains("52.3 Mbps down, 10 up · Today 11:05"));
        // One day later the same test reads "Yesterday". The runner keeps its own clock at noon,
        // and the panel's is set back before the run.
        rig.now += 86400;
        test::refreshAndWait(rig.model);
        rig.view->settle();
        EXPECT_TRUE(rig.texts().contains("52.3 Mbps down, 10 up · Yesterday 11:05"));
        rig.now = noon;
        rig.minimum = 60;
        test::refreshAndWait(rig.model);
        rig.runner->run(false);
        ASSERT_TRUE(rig.runner->running());
        rig.rowPicture("speedTestRow", "speed-running");
        EXPECT_TRUE(rig.texts().contains("Testing, about 20 seconds"));
        EXPECT_EQ(rig.view->find("Run"), nullptr) << "a spinner instead";
        // The wait of 15 seconds is shorter than the script's sleep of 30, so it succeeds only if
        // the runner gives up on the tool by itself.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !rig.runner->running(); }, 15000));
        rig.rowPicture("speedTestRow", "speed-message");
        EXPECT_TRUE(rig.texts().contains(SpeedTestRunner::failedMessage));
        rig.rowPicture("otherCopiesRow", "other-copies");
    }
    Palette::shared().setDark(false);
}

} // namespace
} // namespace skelvane
