#include "EngineRig.h"
#include "PanelTestSources.h"
#include "PanelViewRig.h"
#include "RefreshedPanel.h"
#include "VisibleTexts.h"
#include "panel/PanelController.h"
#include "panel/PanelModel.h"
#include "panel/PanelOverview.h"
#include "store/LogReader.h"
#include "store/LogStore.h"
#include "theme/Palette.h"
#include "theme/ViewEngine.h"

#include <QCoreApplication>
#include <QImage>
#include <QQuickItem>
#include <QQuickWindow>

#include <gtest/gtest.h>

#include <algorithm>

// What the panel's layout keeps steady while the user works in it: the rows under the pointer
// when monitoring pauses and resumes, the back header over a long list of incidents, and the
// rounded edge over scrolled content.
namespace skelvane {
namespace {

// Noon of Wednesday 12 June 2024 (UTC).
constexpr Instant noon = 1'718'193'600;
constexpr Instant hour = 3600;

Incident outage(Instant start, Instant end) {
    Incident made;
    made.kind = IncidentKind::outage;
    made.start = start;
    made.lastFailing = end;
    made.end = end;
    made.endReason = IncidentEnd::recovered;
    made.stateCounts = {{CycleState::ispDown, 3}};
    return made;
}

// The panel over a log and an engine on fakes; its pause row pauses and resumes the engine as
// the program does.
struct Rig : EngineRig {
    Rig() {
        now = noon;
        routing = {"192.0.2.1", "eth0", {"192.0.2.1"}};
        engine = makeEngine(*store);
        model = std::make_unique<PanelModel>(
            writerFor(*store), reader, engine.get(), ZonedCalendar("UTC"), [this] { return now; },
            [] { return std::vector<AppCopy>{}; });
        panel = std::make_unique<PanelController>(views, *model, test::panelSources());
        QObject::connect(panel->overview(), &PanelOverview::togglePauseRequested, [this] {
            engine->setPaused(!engine->isPaused());
            settle();
            test::refreshAndWait(*model);
        });
        engine->start();
    }

    void turns(int count) {
        for (int i = 0; i < count; ++i) {
            turn();
            // The model's queued update, and its reading of the log once that took the rows.
            QCoreApplication::processEvents();
            settle();
        }
        test::refreshAndWait(*model);
    }

    // The log's writes go before the log.
    ~Rig() {
        panel.reset();
        model.reset();
        engine.reset();
        writer.reset();
    }

    std::unique_ptr<test::PanelViewRig> view() {
        return std::make_unique<test::PanelViewRig>(panel->overview(), views.engine());
    }

    // Before the panel and its views, which it outlives.
    ViewEngine views;
    std::unique_ptr<LogStore> store = LogStore::inMemory();
    LogReader reader{*store};
    std::unique_ptr<MonitorEngine> engine;
    std::unique_ptr<PanelModel> model;
    std::unique_ptr<PanelController> panel;
};

double sceneY(const test::PanelViewRig& view, const char* text) {
    const QQuickItem* item = view.find(QString::fromUtf8(text));
    return item ? item->mapToScene({0, 0}).y() : -1;
}

// A second click at the same place must meet the same row: the rows below the status block stay
// where they are when a click pauses or resumes monitoring, online and during an outage. Once
// resumed the header no longer says "Paused", though the last cycle was skipped for the pause.
TEST(PanelLayoutTest, PauseAndResumeKeepTheRowsUnderThePointer) {
    for (bool outage : {false, true}) {
        SCOPED_TRACE(outage ? "during an outage" : "online");
        Rig rig;
        rig.failing = outage;
        rig.turns(outage ? 12 : 3);
        ASSERT_EQ(bool(rig.engine->openIncident()), outage);
        const auto view = rig.view();
        const double pauseRow = sceneY(*view, "Pause monitoring");
        const double settingsRow = sceneY(*view, "Settings…");
        ASSERT_GT(pauseRow, 0);

        ASSERT_TRUE(view->click("Pause monitoring"));
        ASSERT_TRUE(rig.engine->isPaused());
        EXPECT_EQ(sceneY(*view, "Resume monitoring"), pauseRow);
        EXPECT_EQ(sceneY(*view, "Settings…"), settingsRow);
        // The paused engine skips its cycles.
        rig.turns(2);
        view->settle();
        EXPECT_EQ(sceneY(*view, "Resume monitoring"), pauseRow);

        ASSERT_TRUE(view->click("Resume monitoring"));
        ASSERT_FALSE(rig.engine->isPaused());
        EXPECT_EQ(sceneY(*view, "Pause monitoring"), pauseRow);
        EXPECT_EQ(sceneY(*view, "Settings…"), settingsRow);
        const QStringList texts = test::visibleTexts(view->root());
        EXPECT_FALSE(texts.contains("Paused")) << texts.join(" | ").toStdString();
        EXPECT_TRUE(texts.contains("Starting")) << "until the first check after the resume";
        rig.turns(1);
        view->settle();
        const QString headline = outage ? "Internet down" : "Online";
        const QStringList after = test::visibleTexts(view->root());
        EXPECT_TRUE(std::any_of(after.begin(), after.end(), [&](const QString& text) {
            return text.startsWith(headline);
        })) << after.join(" | ").toStdString();
    }
}

// Up to ten incidents the list shows whole; from eleven on it scrolls in an area 420 px high,
// and where the screen leaves less room the list gives way, never the back header.
TEST(PanelLayoutTest, AllIncidentsScrollUnderAHeaderThatStays) {
    struct Case {
        const char* name;
        int incidents;
        double room; // 0: no limit
        double listHeight;
        bool scrolls;
    };
    const Case cases[] = {
        {"ten", 10, 0, 400, false},
        {"eleven", 11, 0, 420, true},
        {"fifty", 50, 0, 420, true},
        {"fifty in 300 px of room", 50, 300, 300 - 18 - 32 - 6, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rig rig;
        for (int i = 0; i < c.incidents; ++i) {
            const Instant start = noon - (i + 1) * hour;
            rig.store->insert(outage(start, start + 300));
        }
        test::refreshAndWait(*rig.model);
        rig.model->setShowingAll(true);
        const auto view = rig.view();
        if (c.room > 0) {
            view->root()->setProperty("room", c.room);
            view->heightLimit = int(c.room);
        }
        view->settle();
        auto* list = view->root()->findChild<QQuickItem*>(QStringLiteral("incidentList"));
        ASSERT_TRUE(list);
        EXPECT_EQ(list->height(), c.listHeight);
        EXPECT_EQ(list->property("interactive").toBool(), c.scrolls);
        if (c.room > 0) {
            EXPECT_LE(view->root()->implicitHeight(), c.room);
        }
        if (c.scrolls) {
            view->wheel(3);
            EXPECT_GT(list->property("contentY").toDouble(), 0) << "the list scrolled";
        }
        EXPECT_TRUE(view->inView(view->find(QStringLiteral("back"))));
        EXPECT_TRUE(view->inView(view->find(QStringLiteral("Incidents"))));
    }
}

// Scrolled content goes out of sight at the panel's top padding, inside the rounded background,
// not flat against its curved top edge: the strip above the page stays the bare background.
TEST(PanelLayoutTest, ScrolledContentIsCutInsideTheRoundedEdge) {
    for (bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        Palette::shared().setDark(dark);
        Rig rig;
        rig.turns(3);
        const auto view = rig.view();
        view->heightLimit = 300;
        view->settle();
        auto* scroller = view->root()->findChild<QQuickItem*>(QStringLiteral("panelScroller"));
        ASSERT_TRUE(scroller);
        const double end = scroller->property("contentHeight").toDouble() - scroller->height();
        ASSERT_GT(end, 100);
        for (double y = 0; y <= 100; y += 5) {
            scroller->setProperty("contentY", y);
            view->settle();
            const QImage image = view->view->grabWindow();
            const QRgb background = image.pixel(180, 6);
            int others = 0;
            for (int row = 2; row < 11; ++row) {
                for (int x = 20; x < 340; ++x) {
                    others += image.pixel(x, row) != background;
                }
            }
            EXPECT_EQ(others, 0) << "content in the top padding, scrolled by " << y;
        }
        scroller->setProperty("contentY", 60);
        EXPECT_TRUE(view->save(QStringLiteral("panel-scrolled-top") +
                               (dark ? QStringLiteral("-dark") : QStringLiteral("-light"))));
    }
    Palette::shared().setDark(false);
}

// A note longer than its field ends in "…" rather than mid-letter; editing shows it whole.
TEST(PanelLayoutTest, ALongNoteEndsInAnEllipsis) {
    Rig rig;
    const std::int64_t id = rig.store->insert(outage(noon - 3 * hour, noon - 2 * hour));
    const std::string note = "Fault reference FR-2291-77, engineer visit booked for Friday "
                             "morning, call back on the landline";
    rig.store->markReported(id, noon - hour, note);
    test::refreshAndWait(*rig.model);
    rig.model->setSelected(rig.model->incidents().front());
    const auto view = rig.view();
    auto* shown = qobject_cast<QQuickItem*>(view->find(QStringLiteral("noteShown")));
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->property("text").toString().toStdString(), note);
    EXPECT_TRUE(shown->property("truncated").toBool()) << "cut with an ellipsis";
    EXPECT_TRUE(view->save(QStringLiteral("incident-long-note")));

    ASSERT_TRUE(view->click(QStringLiteral("note")));
    EXPECT_FALSE(shown->isVisible()) << "the field shows the note while it is edited";
}

} // namespace
} // namespace skelvane
