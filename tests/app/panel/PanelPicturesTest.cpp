#include "EngineRig.h"
#include "PanelTestSources.h"
#include "PanelViewRig.h"
#include "RefreshedPanel.h"
#include "VisibleTexts.h"
#include "panel/PanelController.h"
#include "panel/PanelModel.h"
#include "store/DemoData.h"
#include "store/LogReader.h"
#include "store/LogStore.h"
#include "theme/Palette.h"
#include "theme/ViewEngine.h"

#include <QCoreApplication>
#include <QDir>
#include <QQuickView>

#include <gtest/gtest.h>
#include <unicode/calendar.h>
#include <unicode/timezone.h>

// Pictures of the panel over the 30-day demo log, online, during an open outage and paused, in
// the light and the dark palette, written under the build tree (pictures/) to be looked at.
namespace skelvane {
namespace {

// Noon of 12 June 2024 (UTC), a Wednesday.
constexpr Instant noon = 1'718'193'600;

struct Rig : EngineRig {
    Rig() {
        now = noon;
        routing = {"192.0.2.1", "eth0", {"192.0.2.1"}};
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::Calendar> calendar(
            icu::Calendar::createInstance(icu::TimeZone::createTimeZone("UTC"), "en_GB", status));
        DemoData::write(*store, now - 7200, *calendar);
        engine = makeEngine(*store);
        model = std::make_unique<PanelModel>(
            writerFor(*store), reader, engine.get(), ZonedCalendar("UTC"), [this] { return now; },
            [this] { return copies; });
        panel = std::make_unique<PanelController>(views, *model, test::panelSources());
        QObject::connect(panel.get(), &PanelController::didShow, [this] {
            model->setVisible(true);
            test::refreshAndWait(*model);
        });
        engine->start();
    }

    void turns(int count) {
        for (int i = 0; i < count; ++i) {
            turn();
            QCoreApplication::processEvents();
        }
    }

    // Shows the panel, lets the view take the model's values, writes its picture and gives the
    // texts it showed.
    QStringList picture(const std::string& name) {
        settle();
        panel->show({});
        QCoreApplication::processEvents();
        panel->relayout();
        const QString folder = QStringLiteral(SKELVANE_PICTURE_DIR);
        QDir().mkpath(folder);
        const QImage image = panel->window()->grabWindow();
        EXPECT_TRUE(image.save(folder + "/panel-" + QString::fromStdString(name) + ".png"));
        EXPECT_GE(image.height(), 120);
        const QStringList texts = test::visibleTexts(panel->window()->rootObject());
        panel->hide();
        return texts;
    }

    // The log's writes go before the log.
    ~Rig() {
        panel.reset();
        model.reset();
        engine.reset();
        writer.reset();
    }

    // Before the panel and its views, which it outlives.
    ViewEngine views;
    std::unique_ptr<LogStore> store = LogStore::inMemory();
    LogReader reader{*store};
    std::unique_ptr<MonitorEngine> engine;
    std::unique_ptr<PanelModel> model;
    std::unique_ptr<PanelController> panel;
    std::vector<AppCopy> copies;
};

TEST(PanelPicturesTest, OnlineOutageAndPausedInBothPalettes) {
    for (bool dark : {false, true}) {
        Palette::shared().setDark(dark);
        const std::string scheme = dark ? "-dark" : "-light";
        Rig rig;
        rig.turns(3);
        const QStringList online = rig.picture("online" + scheme);
        EXPECT_TRUE(online.contains("Pause monitoring"));
        EXPECT_TRUE(online.contains("Router")) << "figures while online";
        rig.failing = true;
        rig.turns(12);
        ASSERT_TRUE(rig.engine->openIncident()) << "the outage is open";
        const QStringList outage = rig.picture("outage" + scheme);
        EXPECT_FALSE(outage.contains("Router")) << "no figures during an outage";
        rig.failing = false;
        rig.turns(6);
        rig.engine->setPaused(true);
        QCoreApplication::processEvents();
        const QStringList paused = rig.picture("paused" + scheme);
        EXPECT_TRUE(paused.contains("Resume monitoring"));
        EXPECT_FALSE(paused.contains("Pause monitoring"));
    }
    Palette::shared().setDark(false);
}

TEST(PanelPicturesTest, PausedOverviewOnA768PixelScreenScrolledToTheEnd) {
    // The tallest overview, with the other-copies warning and paused, under a 28 px top bar.
    Rig rig;
    rig.copies = {{"/opt/skelvane/bin/skelvane", {}}};
    rig.turns(3);
    rig.engine->setPaused(true);
    QCoreApplication::processEvents();
    test::refreshAndWait(*rig.model);
    test::PanelViewRig view(rig.panel->overview(), rig.views.engine());
    view.heightLimit = 768 - 28 - 16;
    view.settle();
    ASSERT_GT(view.root()->implicitHeight(), view.heightLimit);
    ASSERT_TRUE(view.scrollTo("Settings…"));
    EXPECT_TRUE(view.inView(view.find("Resume monitoring")));
    EXPECT_TRUE(view.save("panel-768-paused-scrolled"));
}

} // namespace
} // namespace skelvane
