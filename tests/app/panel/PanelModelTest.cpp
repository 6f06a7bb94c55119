/*
 * Drives PanelModel from its two sources, the logged history and the engine's live cycles, and
 * checks the values, signals and view texts that come out. Tests of history build the rig without
 * an engine, insert rows straight into the store and refresh. Tests of live behaviour take turns,
 * each running one cycle and then waiting for the model to catch up. While the disk is stalled
 * they step the engine instead, because the model can't become current until the disk is released.
 * Time is the rig's own clock, so expected figures are exact sums from a fixed midnight.
 */
#include "panel/PanelModel.h"
#include "RefreshedPanel.h"

#include "DiskShim.h"
#include "EngineRig.h"
#include "PanelTestSources.h"
#include "PanelViewRig.h"
#include "VisibleTexts.h"
#include "panel/IncidentListModel.h"
#include "panel/IncidentPage.h"
#include "panel/PanelController.h"
#include "panel/PanelIncidents.h"
#include "panel/PanelOverview.h"
#include "panel/ReportedEditor.h"
#include "store/LogReader.h"
#include "store/LogStore.h"
#include "store/SqliteDatabase.h"
#include "texts/DurationText.h"
#include "theme/ViewEngine.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace skelvane {
namespace {

// Instants count whole seconds, so these serve both as lengths and as offsets from midnight.
constexpr Instant hour = 3600;
constexpr Instant day = 24 * hour;
// Midnight of 5 June 2024 (UTC); the tests' clock starts at noon.
constexpr Instant midnight = 1'717'545'600;

// With no end the incident is open: it gets no end reason and its last failing moment is its
// start. The three counted cycles are the same whatever the length, so durations in the tests come
// from the times alone.
Incident incident(IncidentKind kind, Instant start, std::optional<Instant> end) {
    Incident made;
    made.kind = kind;
    made.start = start;
    made.lastFailing = end.value_or(start);
    made.end = end;
    made.endReason = end ? std::optional(IncidentEnd::recovered) : std::nullopt;
    made.stateCounts = {
        {kind == IncidentKind::outage ? CycleState::ispDown : CycleState::degraded, 3}};
    return made;
}

// The interface is the same for every kind of link, so two contexts made with equal arguments
// compare equal, which the check of the newest context relies on.
NetworkContext context(Instant time, std::string kind, std::optional<std::string> ssid) {
    NetworkContext made;
    made.time = time;
    made.linkKind = std::move(kind);
    made.interface = "wlan0";
    made.ssid = std::move(ssid);
    return made;
}

// Keeps the order of the rows, so a comparison also checks how they are sorted.
std::vector<std::int64_t> ids(const std::vector<StoredIncident>& incidents) {
    std::vector<std::int64_t> result;
    for (const StoredIncident& row : incidents) {
        result.push_back(row.id);
    }
    return result;
}

// A log on a temporary file, an engine on fakes writing to it, and the model over both.
struct Rig : EngineRig {
    // Without an engine the model gets a null pointer and has only the log to go by. The clock and
    // the routing are set before the engine and the model are made over them.
    explicit Rig(bool withEngine = true) {
        now = midnight + 12 * hour;
        routing = {"192.0.2.1", "eth0", {"192.0.2.1"}};
        if (withEngine) {
            engine = makeEngine(*store);
        }
        model = std::make_unique<PanelModel>(
            writerFor(*store), reader, engine.get(), ZonedCalendar("UTC"), [this] { return now; },
            [this] {
                ++copyScans;
                return copies;
            });
        // The connection ends with the model, its sender, which the destructor resets while the
        // counter still exists.
        QObject::connect(model.get(), &PanelModel::layoutChangeNeeded, [this] { ++layouts; });
    }

    // One engine turn, then the model's queued update.
    void turn() {
        // Nothing is scheduled before the first turn, so that turn starts the engine. A test can
        // thus set visibility and attach its spies before any cycle runs.
        if (!scheduler->pending) {
            engine->start();
        }
        EngineRig::turn();
        follow();
    }

    // The model's queued update, and its reading of the log once that took the rows.
    void follow() {
        // The order matters: the queued update has to reach the model, and the log has to take the
        // engine's rows, before waiting for the model can mean that it has read them.
        QCoreApplication::processEvents();
        settle();
        // A failed assertion here leaves only this function, not the test that called it, so the
        // checks after it still run and may fail as well.
        ASSERT_TRUE(model->waitUntilCurrent(std::chrono::seconds(30))) << "the log's reads hang";
    }

    // Works through a second connection to the same file, behind the store's back, to delete rows
    // or drop tables. This is why the log is a file here and not in memory.
    void sql(const std::string& statement) const {
        SqliteDatabase::openFile(path).execute(statement);
    }

    // The log's writes go before the log.
    ~Rig() {
        // The writer belongs to the base, whose members are destroyed after this struct's own.
        // Left to that order it would outlive the store it writes to, so it is reset by hand.
        model.reset();
        engine.reset();
        writer.reset();
    }

    // Each of the next members is initialised from the one before it: the folder gives the path,
    // the path opens the store, the store feeds the reader. Destruction runs backwards, so the
    // folder is removed last, after the log is closed.
    QTemporaryDir folder;
    std::string path = folder.filePath("log.sqlite").toStdString();
    std::unique_ptr<LogStore> store = std::make_unique<LogStore>(path);
    LogReader reader{*store};
    std::unique_ptr<MonitorEngine> engine;
    std::vector<AppCopy> copies{{"/opt/old/skelvane", {{0xAB, 0xCD}}}};
    int copyScans = 0;
    int layouts = 0;
    std::unique_ptr<PanelModel> model;
};

// The window is 30 calendar days, today included, so it starts at midnight less 29 days. Summing
// per-day counts could count the outage over midnight twice; the totals must say one outage, with
// its full 2 h.
TEST(PanelModelTest, HistoryHeaderAndSummaryCountEachIncidentOnce) {
    Rig rig(false);
    // 23:00 to 01:00 touches two days; one that ended as the first day began touches none.
    rig.store->insert(incident(IncidentKind::outage, midnight - hour, midnight + hour));
    rig.store->insert(
        incident(IncidentKind::outage, midnight - 29 * day - hour, midnight - 29 * day));
    test::refreshAndWait(*rig.model);
    const PanelOverview overview(*rig.model, test::panelSources());
    EXPECT_EQ(overview.counts(), "1 outage");
    EXPECT_EQ(rig.model->monthSummary(), "1 outage, 2 h down in 30 days");
}

TEST(PanelModelTest, RefreshReadsTheLastThirtyDays) {
    Rig rig(false);
    PanelModel& model = *rig.model;
    // Before the first refresh nothing has been read: the timeline and the summary are empty,
    // rather than filled with zeros or "No outages".
    EXPECT_EQ(model.status(), LiveStatusText::starting());
    EXPECT_EQ(model.reading(), LiveReading{});
    EXPECT_TRUE(model.timeline().empty());
    EXPECT_EQ(model.monthSummary(), "");

    LogStore& store = *rig.store;
    // Monitored from 01:00 to noon, which gives today's 11 hours below and leaves the first hour
    // of the day unmonitored.
    const auto span = store.beginSpan(midnight + hour);
    store.extendSpan(span, rig.now);
    store.insert(incident(IncidentKind::outage, midnight - 40 * day, midnight - 40 * day + 60));
    // From 23:00 yesterday to 02:30 today, 3.5 hours. The summary counts all of it, the hour
    // before midnight included.
    const auto overMidnight =
        store.insert(incident(IncidentKind::outage, midnight - hour, midnight + 2.5 * hour));
    const auto slowdown =
        store.insert(incident(IncidentKind::slowdown, midnight - 3 * day, midnight - 3 * day + 60));
    store.insert(context(rig.now - 100, "ethernet", std::nullopt));
    store.insert(context(rig.now, "wifi", "Home"));
    // Five seconds in the future: the model has to pick the newest context that is not later than
    // its clock, not simply the last one in the log.
    store.insert(context(rig.now + 5, "cellular", std::nullopt));

    QSignalSpy timelineSpy(&model, &PanelModel::timelineChanged);
    test::refreshAndWait(model);
    EXPECT_EQ(timelineSpy.count(), 1);
    EXPECT_EQ(model.status(), LiveStatusText::starting()) << "no engine: still starting";
    EXPECT_FALSE(model.isPaused());

    // A day in quarters of an hour: 24 * 4 = 96. Index 10 starts at 10 * 15 min = 02:30 and index
    // 48 at 12:00.
    ASSERT_EQ(model.timeline().size(), 96u);
    // Monitoring began only at 01:00, so this also shows that a logged outage takes precedence
    // over an unmonitored period.
    EXPECT_EQ(model.timeline()[0], PeriodState::down) << "the outage over midnight";
    EXPECT_EQ(model.timeline()[10], PeriodState::good) << "02:30, after it";
    EXPECT_EQ(model.timeline()[48], PeriodState::future) << "noon: now";
    ASSERT_EQ(model.heatmap().size(), 30u);
    EXPECT_EQ(model.heatmap().back().day, TimeSpan(midnight, midnight + day));
    EXPECT_EQ(model.heatmap().back().monitoredSeconds, 11 * hour);
    // The last of the 30 days is today at index 29, so 28 is yesterday, when the outage began, and
    // 26 is three days ago, the day of the slowdown.
    EXPECT_EQ(model.heatmap()[28].outages, 1);
    EXPECT_EQ(model.heatmap()[26].slowdowns, 1);
    EXPECT_EQ(ids(model.incidents()), (std::vector<std::int64_t>{overMidnight, slowdown}))
        << "newest first, nothing older than 30 days";
    EXPECT_EQ(model.monthSummary(), "1 outage, 3 h 30 min down, 1 slowdown in 30 days");
    EXPECT_EQ(model.context(), context(rig.now, "wifi", "Home")) << "the newest up to now";
    EXPECT_EQ(model.otherCopies(), rig.copies);
    EXPECT_EQ(rig.layouts, 1);

    // What the views bind to.
    const PanelOverview overview(model, test::panelSources(), {});
    EXPECT_EQ(overview.monthSummary(), "1 outage, 3 h 30 min down, 1 slowdown in 30 days");
    EXPECT_EQ(overview.todayBars().first(), "down");
    EXPECT_EQ(overview.headline(), "Starting");
    EXPECT_TRUE(overview.subtitle().contains("Home")) << overview.subtitle().toStdString();
    EXPECT_EQ(overview.dayCount(), 30);
    EXPECT_EQ(overview.downtime(), "3 h 30 min");
    EXPECT_FALSE(overview.copiesTitle().isEmpty()) << "the other copy is told";
    const IncidentListModel& rows = *overview.incidents()->all();
    ASSERT_EQ(rows.rowCount(), 2);
    const auto row = [&rows](int i) {
        return rows.data(rows.index(i), IncidentListModel::IncidentRole).toMap();
    };
    EXPECT_EQ(row(0)["tone"].toString(), "down");
    EXPECT_EQ(row(0)["title"].toString(), "Provider outage");
    EXPECT_EQ(row(1)["tone"].toString(), "slow");
}

// Hidden or visible, the model keeps its live status up to date. Reading the log, looking for
// other copies and asking for a new layout happen only while it is visible.
TEST(PanelModelTest, FollowsTheEngineFullyOnlyWhileVisible) {
    for (const bool visible : {false, true}) {
        SCOPED_TRACE(visible ? "visible" : "hidden");
        Rig rig;
        PanelModel& model = *rig.model;
        model.setVisible(visible);
        QSignalSpy statusSpy(&model, &PanelModel::statusChanged);
        QSignalSpy incidentsSpy(&model, &PanelModel::incidentsChanged);

        rig.turn();
        EXPECT_EQ(model.status().headline, "Online");
        EXPECT_EQ(model.status().detail, "Router 1 ms, internet 20 ms, no loss");
        EXPECT_EQ(model.reading().internetMs, 20);

        rig.failing = true;
        rig.turn();
        rig.turn(); // the second failing cycle opens the outage
        // The outage opened in this very cycle, yet the headline already says 2 s: the time is
        // counted from before the cycle that opened it.
        EXPECT_EQ(model.status().headline, "Internet down for 2 s");
        EXPECT_EQ(statusSpy.count(), 3) << "one update per cycle, opening an outage included";

        rig.engine->setPaused(true); // closes the outage
        rig.follow();
        EXPECT_TRUE(model.isPaused());
        EXPECT_EQ(model.status().headline, "Paused");
        EXPECT_EQ(statusSpy.count(), 4);

        if (visible) {
            // Four updates: three cycles and the pause. Each one reads the incidents, scans for
            // copies and asks for a layout exactly once.
            EXPECT_EQ(incidentsSpy.count(), 4);
            ASSERT_EQ(model.incidents().size(), 1u);
            EXPECT_FALSE(model.incidents()[0].incident.isOpen());
            EXPECT_EQ(rig.copyScans, 4);
            EXPECT_EQ(rig.layouts, 4);
        } else {
            EXPECT_EQ(incidentsSpy.count(), 0);
            EXPECT_TRUE(model.incidents().empty());
            EXPECT_TRUE(model.timeline().empty());
            EXPECT_EQ(rig.copyScans, 0);
            EXPECT_EQ(rig.layouts, 0);
        }
    }
}

// The model was given a plain pointer to an engine it does not own. Once the engine is gone, a
// refresh must fall back to the starting status instead of using that pointer.
TEST(PanelModelTest, HoldsTheEngineWeakly) {
    Rig rig;
    rig.turn();
    EXPECT_EQ(rig.model->status().headline, "Online");
    // Paused before it goes, so that the check of isPaused at the end shows the model does not
    // hold on to the last state. The queued update is delivered while the engine still exists.
    rig.engine->setPaused(true);
    QCoreApplication::processEvents();
    rig.engine.reset();
    test::refreshAndWait(*rig.model);
    EXPECT_EQ(rig.model->status(), LiveStatusText::starting());
    EXPECT_FALSE(rig.model->isPaused());
}

// A selection is looked up again in the log at each refresh, by id and within the window, not in
// the short list. It stays if its row is found there and is dropped otherwise, with one signal in
// either case.
TEST(PanelModelTest, NavigationAndTheSelectionAcrossRefreshes) {
    struct Case {
        const char* name;
        // Done between selecting the oldest incident (not among the 50 listed) and the refresh.
        std::function<void(Rig&, std::int64_t id)> change;
        bool kept;
    };
    const Case cases[] = {
        {"below the first 50, updated",
         [](Rig& rig, std::int64_t id) { rig.store->markReported(id, midnight, "ref 9"); }, true},
        {"deleted from the log",
         [](Rig& rig, std::int64_t id) {
             rig.sql("DELETE FROM incidents WHERE id = " + std::to_string(id));
         },
         false},
        {"outside the window after midnight", [](Rig& rig, std::int64_t) { rig.now += day; },
         false},
        {"the incidents cannot be read",
         [](Rig& rig, std::int64_t) { rig.sql("DROP TABLE incidents"); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Rig rig(false);
        PanelModel& model = *rig.model;
        // The page the view binds to, following the selection.
        const IncidentPage page(model, [] { return false; });
        // The oldest on the window's first day, then 60 hourly ones up to this morning.
        const std::int64_t chosen = rig.store->insert(
            incident(IncidentKind::outage, midnight - 29 * day + 60, midnight - 29 * day + 120));
        std::int64_t newest = 0;
        // Hourly from midnight two days ago; the last starts 59 hours later, at 11:00 today, an
        // hour before the clock. With the chosen one that makes 61 incidents, of which the 50
        // newest are listed, so the chosen one is not.
        for (int i = 0; i < 60; ++i) {
            const Instant start = midnight - 2 * day + i * hour;
            newest = rig.store->insert(incident(IncidentKind::outage, start, start + 60));
        }
        test::refreshAndWait(model);
        ASSERT_EQ(model.incidents().size(), 50u);
        EXPECT_EQ(model.incidents().front().id, newest);

        model.showAll(true);
        EXPECT_TRUE(model.showingAll());
        // Only the id is real; the times are made up and there is no report or note. Whatever the
        // kept case finds afterwards must therefore come from the refreshed row, not from the one
        // passed in.
        model.setSelected(StoredIncident{chosen, incident(IncidentKind::outage, 0, 60), {}, {}});
        // Attached after the selection is made, so it counts only what the refresh does.
        QSignalSpy selectedSpy(&model, &PanelModel::selectedChanged);
        c.change(rig, chosen);
        test::refreshAndWait(model);
        if (c.kept) {
            ASSERT_TRUE(model.selected());
            EXPECT_EQ(model.selected()->id, chosen);
            EXPECT_EQ(model.selected()->reportedAt, midnight) << "the fresh row";
            EXPECT_EQ(model.selected()->note, "ref 9");
            EXPECT_TRUE(page.shown());
            ASSERT_TRUE(page.editor());
            EXPECT_EQ(page.editor()->incidentID(), chosen);
        } else {
            EXPECT_FALSE(model.selected());
            EXPECT_FALSE(page.shown());
            EXPECT_FALSE(page.editor());
        }
        EXPECT_EQ(selectedSpy.count(), 1);
        EXPECT_TRUE(model.showingAll()) << "a refresh keeps the page";

        const int layouts = rig.layouts;
        // With the incidents table dropped the list is empty and this sets nothing over nothing.
        // The layout request is expected even then.
        model.setSelected(model.incidents().empty() ? std::nullopt
                                                    : std::optional(model.incidents().front()));
        EXPECT_EQ(rig.layouts, layouts + 1) << "a row's choice changes the page";
        // Leaving the full list also clears the selection, yet both changes together ask for a
        // single layout.
        model.showAll(false);
        EXPECT_FALSE(model.showingAll());
        EXPECT_FALSE(model.selected()) << "back to the overview";
        EXPECT_EQ(rig.layouts, layouts + 2);
        model.setShowingAll(true);
        EXPECT_EQ(rig.layouts, layouts + 3) << "the Show all row changes the page";
    }
}

// Each kind of data is read on its own: with one table dropped, its values come out empty while
// the other two stay correct, and the refresh still completes with one layout request.
TEST(PanelModelTest, FailedReadsGiveEmptyValues) {
    struct Case {
        const char* table;
        bool incidents, context, monitored;
    };
    const Case cases[] = {
        {"incidents", false, true, true},
        {"monitored_spans", true, true, false},
        {"network_context", true, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.table);
        Rig rig(false);
        const auto span = rig.store->beginSpan(midnight);
        rig.store->extendSpan(span, rig.now);
        // From 01:00 to 02:00, clear of the first quarter hour, so the state at index 0 depends on
        // the monitored span alone.
        rig.store->insert(incident(IncidentKind::slowdown, midnight + hour, midnight + 2 * hour));
        rig.store->insert(context(midnight, "ethernet", std::nullopt));
        rig.sql(std::string("DROP TABLE ") + c.table);

        test::refreshAndWait(*rig.model);
        EXPECT_EQ(rig.model->incidents().size(), c.incidents ? 1u : 0u);
        EXPECT_EQ(rig.model->context().has_value(), c.context);
        EXPECT_EQ(rig.model->heatmap().back().monitoredSeconds, c.monitored ? 12 * hour : 0);
        ASSERT_EQ(rig.model->timeline().size(), 96u);
        EXPECT_EQ(rig.model->timeline()[0],
                  c.monitored ? PeriodState::good : PeriodState::unmonitored);
        // Unreadable incidents look the same in the summary as a month without any.
        EXPECT_EQ(rig.model->monthSummary(),
                  c.incidents ? "1 slowdown in 30 days" : "No outages in 30 days");
        EXPECT_EQ(rig.layouts, 1);
    }
}

// The log's disk stops answering any call, as a frozen file system does (even a read writes
// SQLite's shared-memory index): the panel opens at once with the engine's live status, the
// cycles keep their cadence, and the logged values follow once the disk answers.
TEST(PanelModelTest, AStalledDiskHoldsUpNeitherThePanelNorTheCycles) {
    // Made before the rig, so it is in place when the log's file is opened and is destroyed only
    // after the rig.
    DiskShim disk(std::chrono::seconds(20));
    Rig rig;
    PanelModel& model = *rig.model;
    rig.turn();

    disk.stall(DiskShim::Stalling::everything);
    QElapsedTimer opening;
    opening.start();
    model.setVisible(true);
    model.refresh();
    EXPECT_LT(opening.elapsed(), 2000) << "the panel waited " << opening.elapsed() << " ms";
    EXPECT_EQ(model.status().headline, "Online") << "the live status at once";
    EXPECT_FALSE(model.isCurrent());
    ASSERT_TRUE(disk.waitForAHeldSync(std::chrono::seconds(5))) << "the read waits on the disk";

    rig.failing = true;
    QElapsedTimer cycles;
    cycles.start();
    for (int i = 0; i < 5; ++i) {
        // A step, not a turn: a turn would go on to wait for the model to be current, which can't
        // happen before the disk is released.
        rig.step();
        QCoreApplication::processEvents(); // the model follows the engine
    }
    EXPECT_LT(cycles.elapsed(), 2000) << "the cycles waited " << cycles.elapsed() << " ms";
    // The outage has opened by now, so the next cycle is due after the shorter-lived incident
    // timing rather than after any delay caused by the disk.
    EXPECT_EQ(*rig.scheduler->delay, MonitorEngine::Timing{}.incidentInterval) << "cadence kept";
    ASSERT_TRUE(rig.engine->openIncident());
    EXPECT_TRUE(model.status().headline.starts_with("Internet down for"))
        << model.status().headline;
    EXPECT_TRUE(model.incidents().empty()) << "the logged values wait for the log";
    EXPECT_TRUE(disk.holdingASync()) << "the stall did not end by itself";

    disk.release();
    // The rows held up during the stall are written first, and only then can the model's read
    // return them.
    rig.settle();
    ASSERT_TRUE(model.waitUntilCurrent(std::chrono::seconds(10)));
    ASSERT_EQ(model.incidents().size(), 1u);
    // The outage opened while the disk was stalled, so finding it here shows that its row was
    // delayed and not lost.
    EXPECT_TRUE(model.incidents()[0].incident.isOpen());
    EXPECT_FALSE(disk.timedOut());
}

// The log's disk stalls while an outage goes on: the open panel keeps the last read's rows, and
// the outage's figures (its row's duration, today's down time) go on with the live
// status's clock, as its headline does, until the engine closes it.
TEST(PanelModelTest, AnOngoingOutageGoesOnWithTheLiveStatusWhileTheLogStalls) {
    DiskShim disk(std::chrono::seconds(20));
    Rig rig;
    PanelModel& model = *rig.model;
    ViewEngine views;
    PanelController panel(views, model, test::panelSources());
    model.setVisible(true);
    rig.failing = true;
    rig.turn();
    rig.turn(); // the second failing cycle opens the outage, which the open panel reads
    ASSERT_TRUE(rig.engine->openIncident());
    ASSERT_EQ(model.incidents().size(), 1u);
    // Taken from the engine, so the durations expected below do not depend on anything the log
    // says.
    const Instant start = rig.engine->openIncident()->start;
    test::PanelViewRig view(panel.overview(), views.engine());

    disk.stall(DiskShim::Stalling::everything);
    const auto stepAndShow = [&] {
        rig.step();
        QCoreApplication::processEvents(); // the model follows the engine
        view.settle();
    };
    for (int i = 0; i < 4; ++i) {
        stepAndShow();
    }
    ASSERT_TRUE(disk.waitForAHeldSync(std::chrono::seconds(5))) << "the log waits on the disk";
    EXPECT_FALSE(model.isCurrent());
    ASSERT_TRUE(rig.engine->openIncident());
    // One duration has to appear in three places: the headline, the incident's row and the day's
    // down time. If any of them kept the figure of the last read, its text would be missing.
    const std::string down = DurationText::format(rig.now - start);
    const auto shown = [&] { return test::visibleTexts(view.root()); };
    for (const std::string& text :
         {"Internet down for " + down, down, "1 outage, " + down + " down"}) {
        EXPECT_TRUE(shown().contains(QString::fromStdString(text)))
            << text << " in " << shown().join(" / ").toStdString();
    }
    EXPECT_EQ(model.countedTo(), rig.now);
    EXPECT_EQ(model.heatmap().back().downSeconds, rig.now - start);
    // Its page too, while it is shown.
    model.setSelected(model.incidents()[0]);
    stepAndShow();
    const QString page =
        QString::fromStdString("Ongoing, " + DurationText::format(rig.now - start) + " so far");
    EXPECT_TRUE(shown().contains(page)) << shown().join(" / ").toStdString();
    model.setSelected(std::nullopt);

    // Closed by the engine, it is counted no further than the last time it was open, until
    // the log tells its end.
    rig.failing = false;
    // Recovery takes more than one good cycle at most a few, so the loop runs until the engine
    // closes the outage, with ten as a bound against running forever.
    for (int i = 0; i < 10 && rig.engine->openIncident(); ++i) {
        stepAndShow();
    }
    ASSERT_FALSE(rig.engine->openIncident());
    // Two figures that reach the view by different ways, the row through the list model and the
    // note through the overview, so both have to stop together.
    const auto figures = [&] {
        const IncidentListModel& rows = *panel.overview()->incidents()->all();
        return std::pair(rows.data(rows.index(0), IncidentListModel::IncidentRole)
                             .toMap()["duration"]
                             .toString(),
                         panel.overview()->todayNote());
    };
    const auto closed = figures();
    stepAndShow();
    EXPECT_EQ(figures(), closed);
    // The clock has moved on since the outage was last open, so a duration still running to now
    // would give this text.
    EXPECT_NE(closed.first, QString::fromStdString(DurationText::format(rig.now - start)));
    EXPECT_TRUE(disk.holdingASync()) << "the stall did not end by itself";

    disk.release();
    rig.settle();
    ASSERT_TRUE(model.waitUntilCurrent(std::chrono::seconds(10)));
    // Still a single incident: the end that was held up closes the row already logged and does not
    // add a second one.
    ASSERT_EQ(model.incidents().size(), 1u);
    EXPECT_FALSE(model.incidents()[0].incident.isOpen());
    EXPECT_FALSE(disk.timedOut());
}

} // namespace
} // namespace skelvane
