#include "PanelTestSources.h"
#include "PanelViewRig.h"
#include "RefreshedPanel.h"
#include "VisibleTexts.h"
#include "panel/IncidentPage.h"
#include "panel/PanelController.h"
#include "panel/PanelModel.h"
#include "panel/PanelOverview.h"
#include "platform/FileManager.h"
#include "store/LogReader.h"
#include "store/LogStore.h"
#include "store/LogWriter.h"
#include "theme/ViewEngine.h"

#include <QCoreApplication>
#include <QTest>

#include <gtest/gtest.h>

// The incident lists and pages driven through the panel's view: pages opened from the overview
// and the all-incidents list, the back buttons, and the reported editor's edits reaching the log.
namespace skelvane {
namespace {

// Noon of Wednesday 12 June 2024 (UTC).
constexpr Instant noon = 1'718'193'600;
constexpr Instant hour = 3600;

Incident outage(Instant start, Instant end, CycleState state) {
    Incident incident;
    incident.kind = IncidentKind::outage;
    incident.start = start;
    incident.lastFailing = end;
    incident.end = end;
    incident.endReason = IncidentEnd::recovered;
    incident.stateCounts = {{state, 4}};
    return incident;
}

struct FakeFileManager final : FileManager {
    void showItems(const QStringList& paths) override { shown.append(paths); }
    QList<QStringList> shown;
};

struct Rig {
    explicit Rig(int incidents, int heightLimit = 0) {
        for (int i = 0; i < incidents; ++i) {
            // Every 30 hours back from noon: Yesterday 06:00, Mon 10 Jun 00:00, ... Thu 6 Jun 06:00
            ids.push_back(
                store->insert(outage(noon - (i + 1) * 30 * hour, noon - (i + 1) * 30 * hour + 300,
                                     i % 2 ? CycleState::routerDown : CycleState::ispDown)));
        }
        PanelSources sources = test::panelSources();
        sources.fileManager = &files;
        panel = std::make_unique<PanelController>(views, model, std::move(sources));
        test::refreshAndWait(model);
        view = std::make_unique<test::PanelViewRig>(panel->overview(), views.engine());
        view->heightLimit = heightLimit;
        view->settle();
    }

    // The incident's row once the log took what was posted (and the panel followed).
    StoredIncident row(std::int64_t id) {
        EXPECT_TRUE(writer.finish(std::chrono::seconds(10)));
        QCoreApplication::sendPostedEvents();
        EXPECT_TRUE(model.waitUntilCurrent(std::chrono::seconds(10)));
        for (const StoredIncident& stored : store->incidents(TimeSpan(0, 4e9))) {
            if (stored.id == id) {
                return stored;
            }
        }
        ADD_FAILURE() << "no incident " << id;
        return {};
    }

    QStringList texts() const { return test::visibleTexts(view->root()); }

    // Before the panel and its views, which it outlives.
    ViewEngine views;
    std::unique_ptr<LogStore> store = LogStore::inMemory();
    LogWriter writer{*store};
    LogReader reader{*store};
    std::vector<AppCopy> copies;
    Instant now = noon;
    PanelModel model{writer,
                     reader,
                     nullptr,
                     ZonedCalendar("UTC"),
                     [this] { return now; },
                     [this] { return copies; }};
    FakeFileManager files;
    std::unique_ptr<PanelController> panel;
    std::unique_ptr<test::PanelViewRig> view;
    std::vector<std::int64_t> ids; // newest first
};

TEST(IncidentPagesTest, NavigationFromTheOverviewAndBack) {
    Rig rig(5);
    EXPECT_TRUE(rig.texts().contains("Recent incidents"));
    EXPECT_EQ(rig.texts().count("Provider outage") + rig.texts().count("Router outage"), 3)
        << "three rows on the overview";

    ASSERT_TRUE(rig.view->click("Show all 5"));
    EXPECT_TRUE(rig.model.showingAll());
    EXPECT_TRUE(rig.texts().contains("Incidents"));
    EXPECT_EQ(rig.texts().count("Provider outage") + rig.texts().count("Router outage"), 5);

    // The oldest row opens its page, whose back button returns to the list.
    ASSERT_TRUE(rig.view->click("Thu 6 Jun 06:00")) << rig.texts().join(" / ").toStdString();
    ASSERT_TRUE(rig.model.selected());
    EXPECT_EQ(rig.model.selected()->id, rig.ids.back());
    const QStringList page = rig.texts();
    for (const char* text :
         {"Incidents", "Provider outage", "5 min", "Started", "Thu 6 Jun 06:00:00", "How it ended",
          "Recovered", "4 failing checks, all provider line", "Reported to my provider",
          "Reports show when you reported it."}) {
        EXPECT_TRUE(page.contains(QString::fromUtf8(text))) << text;
    }
    ASSERT_TRUE(rig.view->click("back"));
    EXPECT_FALSE(rig.model.selected());
    EXPECT_TRUE(rig.texts().contains("Incidents")) << "back on the list";
    ASSERT_TRUE(rig.view->click("back"));
    EXPECT_FALSE(rig.model.showingAll());
    EXPECT_TRUE(rig.texts().contains("Recent incidents")) << "back on the overview";

    ASSERT_TRUE(rig.view->click("Yesterday 06:00"));
    ASSERT_TRUE(rig.model.selected());
    EXPECT_EQ(rig.model.selected()->id, rig.ids.front());
    EXPECT_TRUE(rig.texts().contains("Overview")) << "reached from the overview";
}

TEST(IncidentPagesTest, APressSpanningARefreshStillOpensTheRow) {
    // The open panel refreshes after every check, and an open outage's row changes with each;
    // a click must not be lost to one.
    Rig rig(12);
    Incident open = outage(noon - 600, noon - 600, CycleState::ispDown);
    open.end.reset();
    open.endReason.reset();
    rig.store->insert(open);
    test::refreshAndWait(rig.model);
    rig.view->settle();
    for (bool all : {false, true}) {
        if (all) {
            ASSERT_TRUE(rig.view->click("Show all 13"));
        }
        const QString name = all ? "Thu 6 Jun 06:00" : "Mon 10 Jun 00:00";
        QQuickItem* subtitle = rig.view->find(name);
        ASSERT_TRUE(subtitle) << name.toStdString();
        const QPoint at = subtitle->mapToScene({subtitle->width() / 2, 0}).toPoint();
        QTest::mousePress(rig.view->view.get(), Qt::LeftButton, {}, at);
        rig.now += 60;
        test::refreshAndWait(rig.model);
        rig.view->settle();
        QTest::mouseRelease(rig.view->view.get(), Qt::LeftButton, {}, at);
        rig.view->settle();
        ASSERT_TRUE(rig.model.selected()) << (all ? "all incidents" : "overview");
        EXPECT_EQ(rig.model.selected()->id, rig.ids[all ? 4 : 1]);
        ASSERT_TRUE(rig.view->click("back"));
    }
}

// The tallest panel a 768 px screen under a 28 px top bar leaves: its usable height less 16.
constexpr int shortScreenLimit = 768 - 28 - 16;

TEST(IncidentPagesTest, AnOverviewCutByTheScreenScrollsToItsLastRows) {
    QStringList called;
    Rig rig(5, shortScreenLimit);
    QObject::connect(rig.panel->overview(), &PanelOverview::settingsRequested,
                     [&] { called << "settings"; });
    QObject::connect(rig.panel->overview(), &PanelOverview::togglePauseRequested,
                     [&] { called << "pause"; });
    rig.copies = {{"/opt/skelvane/bin/skelvane", {}}};
    test::refreshAndWait(rig.model);
    rig.view->settle();
    ASSERT_GT(rig.view->root()->implicitHeight(), shortScreenLimit) << "the overview is cut";
    ASSERT_EQ(rig.view->view->height(), shortScreenLimit);
    QQuickItem* settings = rig.view->find("Settings…");
    ASSERT_TRUE(settings);
    EXPECT_FALSE(rig.view->inView(settings));

    ASSERT_TRUE(rig.view->scrollTo("Settings…"));
    ASSERT_TRUE(rig.view->click("Pause monitoring"));
    ASSERT_TRUE(rig.view->click("Settings…"));
    EXPECT_EQ(called, QStringList({"pause", "settings"}));

    // Each showing starts at the top again.
    rig.panel->overview()->page()->save();
    QMetaObject::invokeMethod(rig.view->root(), "scrollToTop");
    rig.view->settle();
    EXPECT_TRUE(rig.view->inView(rig.view->find("Skelvane")));
}

TEST(IncidentPagesTest, TheAllIncidentsListScrollsToItsOldestRow) {
    // Eleven rows or twenty-three: the page stays 12 + 32 + 420 + 6 + 6 px high, well inside a
    // 768 px screen, and its list scrolls to the oldest row, which opens.
    struct Case {
        int incidents;
        const char* oldest;
    };
    for (const Case c : {Case{11, "Wed 29 May 18:00"}, Case{23, "Tue 14 May 18:00"}}) {
        SCOPED_TRACE(c.incidents);
        Rig rig(c.incidents, shortScreenLimit);
        ASSERT_TRUE(rig.view->click("Show all " + QString::number(c.incidents)));
        EXPECT_EQ(rig.view->view->height(), 476);
        ASSERT_TRUE(rig.view->find(c.oldest));
        EXPECT_FALSE(rig.view->inView(rig.view->find(c.oldest)));
        ASSERT_TRUE(rig.view->scrollTo(c.oldest));
        EXPECT_TRUE(rig.view->inView(rig.view->find("back")));
        ASSERT_TRUE(rig.view->click(c.oldest));
        ASSERT_TRUE(rig.model.selected());
        EXPECT_EQ(rig.model.selected()->id, rig.ids.back());
    }
}

TEST(IncidentPagesTest, ReportedDateAndNoteReachTheLog) {
    Rig rig(2);
    ASSERT_TRUE(rig.view->click("Mon 10 Jun 00:00"));
    IncidentPage* page = rig.panel->overview()->page();
    ASSERT_TRUE(page->editor());
    EXPECT_EQ(rig.view->find("reportedDate"), nullptr) << "no date row while not reported";

    // The switch saves at once with the proposed time, now.
    ASSERT_TRUE(rig.view->click("reportedSwitch"));
    EXPECT_EQ(rig.row(rig.ids[1]).reportedAt, noon);
    EXPECT_EQ(rig.model.selected()->reportedAt, noon) << "the model was reloaded";

    // A day picked in the month page saves again, at the same time of day; a day before the
    // incident cannot be picked.
    ASSERT_TRUE(rig.view->click("reportedDate"));
    ASSERT_TRUE(rig.view->click("9"));
    EXPECT_EQ(rig.row(rig.ids[1]).reportedAt, noon);
    ASSERT_TRUE(rig.view->click("11"));
    EXPECT_EQ(rig.row(rig.ids[1]).reportedAt, noon - 24 * hour);

    // The note is saved on Return, as typed: markup stays text.
    QQuickItem* note = rig.view->find("note");
    ASSERT_TRUE(note);
    note->forceActiveFocus();
    rig.view->type("<b>x</b>");
    EXPECT_FALSE(rig.row(rig.ids[1]).note) << "not on every key";
    QTest::keyClick(rig.view->view.get(), Qt::Key_Return);
    EXPECT_EQ(rig.row(rig.ids[1]).note, "<b>x</b>");
    EXPECT_EQ(note->property("text").toString(), "<b>x</b>");

    // A note typed and left is saved when the page goes back.
    note->forceActiveFocus();
    rig.view->type(" ref 7");
    ASSERT_TRUE(rig.view->click("back"));
    EXPECT_EQ(rig.row(rig.ids[1]).note, "<b>x</b> ref 7");

    // Another incident gets a fresh editor, from its own stored values.
    ASSERT_TRUE(rig.view->click("Yesterday 06:00"));
    ASSERT_TRUE(page->editor());
    EXPECT_EQ(page->editor()->incidentID(), rig.ids[0]);
    EXPECT_FALSE(page->editor()->reported());
    EXPECT_EQ(rig.view->find("note")->property("text").toString(), "");

    // ... and one typed while the panel hides is saved by the hiding.
    rig.view->find("note")->forceActiveFocus();
    rig.view->type("left open");
    rig.panel->hide();
    EXPECT_EQ(rig.row(rig.ids[0]).note, "left open");
}

TEST(IncidentPagesTest, NoteTimeFieldAndReportedRow) {
    Rig rig(2);
    const std::string note = "Fault reference 4411-2290-7781, engineer booked for Friday morning";
    rig.store->markReported(rig.ids[1], std::nullopt, note);
    test::refreshAndWait(rig.model);

    // The note shows from its start, on opening and on reopening.
    for (int opening = 0; opening < 2; ++opening) {
        ASSERT_TRUE(rig.view->click("Mon 10 Jun 00:00"));
        QQuickItem* field = rig.view->find("note");
        ASSERT_TRUE(field);
        QRectF first;
        QMetaObject::invokeMethod(field, "positionToRectangle", Q_RETURN_ARG(QRectF, first),
                                  Q_ARG(int, 0));
        EXPECT_GE(first.x(), 0) << "opening " << opening;
        if (opening == 1) {
            EXPECT_TRUE(rig.view->save("incident-note-reopened"));
        }
        ASSERT_TRUE(rig.view->click("back"));
    }

    // Switched on and off again, the page is as tall as before: no row is left behind.
    ASSERT_TRUE(rig.view->click("Mon 10 Jun 00:00"));
    const qreal unreported = rig.view->root()->implicitHeight();
    ASSERT_TRUE(rig.view->click("reportedSwitch"));
    EXPECT_GT(rig.view->root()->implicitHeight(), unreported);
    ASSERT_TRUE(rig.view->click("reportedSwitch"));
    EXPECT_EQ(rig.view->root()->implicitHeight(), unreported);
    EXPECT_TRUE(rig.view->save("incident-reported-off"));

    // The time is typed in any of its usual forms and taken on Tab; one that cannot be read
    // stays in the field, with a message, and changes nothing.
    ASSERT_TRUE(rig.view->click("reportedSwitch"));
    ASSERT_TRUE(rig.view->click("reportedDate"));
    QQuickItem* time = rig.view->find("reportedTime");
    ASSERT_TRUE(time);
    constexpr Instant quarterPastSeven = noon - 4 * hour - 45 * 60;
    const struct {
        const char* typed;
        const char* shown;
        Instant at;
        bool read;
    } cases[] = {
        {"0930", "09:30", noon - 2.5 * hour, true},  {"9:45", "09:45", noon - 2.25 * hour, true},
        {"07:15", "07:15", quarterPastSeven, true},  {"93", "93", quarterPastSeven, false},
        {"25:00", "25:00", quarterPastSeven, false}, {"715", "07:15", quarterPastSeven, true},
    };
    for (const auto& c : cases) {
        time->forceActiveFocus();
        QMetaObject::invokeMethod(time, "selectAll");
        rig.view->type(c.typed);
        QTest::keyClick(rig.view->view.get(), Qt::Key_Tab);
        rig.view->settle();
        EXPECT_EQ(time->property("text").toString(), c.shown) << c.typed;
        EXPECT_EQ(rig.row(rig.ids[1]).reportedAt, c.at) << c.typed;
        EXPECT_EQ(rig.view->find("Not a time: type it as 09:30, 9:30 or 0930") == nullptr, c.read)
            << c.typed;
    }
}

TEST(IncidentPagesTest, OtherCopiesWarningShowsTheCopies) {
    Rig rig(0);
    EXPECT_TRUE(rig.texts().contains("None logged yet."));
    EXPECT_EQ(rig.view->find("showCopies"), nullptr) << "no warning without copies";

    rig.copies = {{"/opt/skelvane/bin/skelvane", {}}, {"/home/u/Downloads/skelvane", {}}};
    test::refreshAndWait(rig.model);
    rig.view->settle();
    EXPECT_EQ(rig.panel->overview()->copiesToolTip(), "Shows the other copies in the file manager");
    ASSERT_TRUE(rig.view->click("showCopies"));
    ASSERT_EQ(rig.files.shown.size(), 1);
    EXPECT_EQ(rig.files.shown[0],
              QStringList({"/opt/skelvane/bin/skelvane", "/home/u/Downloads/skelvane"}));
    rig.copies.pop_back();
    test::refreshAndWait(rig.model);
    EXPECT_EQ(rig.panel->overview()->copiesToolTip(), "Shows the other copy in the file manager");
}

} // namespace
} // namespace skelvane
