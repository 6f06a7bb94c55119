#include "PanelTestSources.h"
#include "PanelViewRig.h"
#include "RefreshedPanel.h"
#include "panel/PanelController.h"
#include "panel/PanelModel.h"
#include "panel/PanelOverview.h"
#include "store/LogReader.h"
#include "store/LogStore.h"
#include "store/LogWriter.h"
#include "theme/Palette.h"
#include "theme/ViewEngine.h"

#include <QDir>

#include <QQuickItem>
#include <QQuickView>
#include <QTest>

#include <gtest/gtest.h>

// The panel with the keyboard only: Tab, Shift+Tab and the arrows reach every row and button
// with a visible mark, and Return or Space presses it, on the overview, the all-incidents page
// and an incident's page.
namespace skelvane {
namespace {

constexpr Instant now = 1'717'588'800;

struct Rig {
    Rig() {
        for (int i = 0; i < 12; ++i) {
            Incident made;
            made.kind = IncidentKind::outage;
            made.start = now - (i + 1) * 3600;
            made.lastFailing = made.start + 300;
            made.end = made.start + 300;
            made.endReason = IncidentEnd::recovered;
            made.stateCounts = {{CycleState::ispDown, 3}};
            store->insert(made);
        }
        panel = std::make_unique<PanelController>(views, model, test::panelSources());
        QObject::connect(panel->overview(), &PanelOverview::togglePauseRequested,
                         [this] { ++pauseToggles; });
        QObject::connect(panel->overview(), &PanelOverview::settingsRequested,
                         [this] { ++settingsOpened; });
        test::refreshAndWait(model);
        panel->show({});
        window = panel->window();
    }

    QQuickItem* focused() const { return window->activeFocusItem(); }

    // What names the control with the keyboard: a row's title, a button's text, an object name.
    QString label() const {
        const QQuickItem* item = focused();
        if (!item) {
            return {};
        }
        for (const char* property : {"title", "text"}) {
            if (const QString text = item->property(property).toString(); !text.isEmpty()) {
                return text;
            }
        }
        if (item->property("incidentId").isValid()) {
            return QStringLiteral("incident");
        }
        return item->objectName();
    }

    // Whether the control with the keyboard shows its mark and lies inside the panel's window
    // and every clipping area above it.
    bool marked() const {
        QQuickItem* item = focused();
        if (!item) {
            return false;
        }
        const auto* mark = item->findChild<QQuickItem*>(QStringLiteral("focusMark"));
        return (!mark || mark->isVisible()) && test::PanelViewRig::inView(item, window->size());
    }

    // Presses `key` until the control named `name` has the keyboard; false if it never does.
    bool moveTo(const QString& name, Qt::Key key = Qt::Key_Tab) {
        for (int i = 0; i < 60; ++i) {
            QTest::keyClick(window, key);
            if (label() == name) {
                return true;
            }
        }
        return false;
    }

    // Before the panel and its views, which it outlives.
    ViewEngine views;
    std::unique_ptr<LogStore> store = LogStore::inMemory();
    LogWriter writer{*store};
    LogReader reader{*store};
    PanelModel model{writer,
                     reader,
                     nullptr,
                     ZonedCalendar("UTC"),
                     [] { return now; },
                     [] { return std::vector<AppCopy>{}; }};
    std::unique_ptr<PanelController> panel;
    QQuickView* window = nullptr;
    int pauseToggles = 0;
    int settingsOpened = 0;
};

TEST(PanelKeyboardTest, TabAndTheArrowsReachEveryRowWithAMark) {
    Rig rig;
    EXPECT_EQ(rig.label(), "") << "no control has the keyboard before a key";
    QStringList order;
    for (int i = 0; i < 12; ++i) {
        QTest::keyClick(rig.window, Qt::Key_Tab);
        order.append(rig.label());
        EXPECT_TRUE(rig.marked()) << order.back().toStdString();
    }
    const QStringList expected{"incident", "incident",       "incident",         "Show all 12",
                               "Run",      "Export report…", "Pause monitoring", "Settings…"};
    const qsizetype start = order.indexOf("incident");
    ASSERT_GE(start, 0) << order.join(" | ").toStdString();
    EXPECT_EQ(order.mid(start, expected.size()), expected) << order.join(" | ").toStdString();

    ASSERT_TRUE(rig.moveTo("Export report…"));
    QTest::keyClick(rig.window, Qt::Key_Down);
    EXPECT_EQ(rig.label(), "Pause monitoring");
    QTest::keyClick(rig.window, Qt::Key_Up);
    EXPECT_EQ(rig.label(), "Export report…");
    QTest::keyClick(rig.window, Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(rig.label(), "Run");
}

TEST(PanelKeyboardTest, ReturnAndSpacePressTheRowWithTheKeyboard) {
    Rig rig;
    ASSERT_TRUE(rig.moveTo("Pause monitoring"));
    QTest::keyClick(rig.window, Qt::Key_Return);
    EXPECT_EQ(rig.pauseToggles, 1);
    ASSERT_TRUE(rig.moveTo("Settings…", Qt::Key_Down));
    QTest::keyClick(rig.window, Qt::Key_Space);
    EXPECT_EQ(rig.settingsOpened, 1);

    // Show all, down the list to its last row, which scrolls into view, and into its page.
    ASSERT_TRUE(rig.moveTo("Show all 12", Qt::Key_Up));
    QTest::keyClick(rig.window, Qt::Key_Return);
    ASSERT_TRUE(rig.model.showingAll());
    ASSERT_TRUE(rig.moveTo("back"));
    for (int row = 0; row < 12; ++row) {
        QTest::keyClick(rig.window, Qt::Key_Down);
        ASSERT_EQ(rig.label(), "incident") << row;
        EXPECT_TRUE(rig.marked()) << "row " << row << " in view";
    }
    QTest::keyClick(rig.window, Qt::Key_Return);
    ASSERT_TRUE(rig.model.selected());
    EXPECT_EQ(rig.model.selected()->id, rig.model.incidents().back().id);

    // The incident's page: its back button returns to the list.
    ASSERT_TRUE(rig.moveTo("back"));
    EXPECT_TRUE(rig.marked());
    QTest::keyClick(rig.window, Qt::Key_Return);
    EXPECT_FALSE(rig.model.selected());
    EXPECT_TRUE(rig.model.showingAll());
    ASSERT_TRUE(rig.moveTo("back"));
    QTest::keyClick(rig.window, Qt::Key_Space);
    EXPECT_FALSE(rig.model.showingAll());
}

// The mark on a menu row of the overview, a row of the all-incidents list and the switch of an
// incident's page, in both palettes.
TEST(PanelKeyboardTest, MarkPictures) {
    for (bool dark : {false, true}) {
        Palette::shared().setDark(dark);
        const QString scheme = dark ? "-dark" : "-light";
        Rig rig;
        const auto picture = [&](const QString& name) {
            QCoreApplication::processEvents();
            QDir().mkpath(QStringLiteral(SKELVANE_PICTURE_DIR));
            EXPECT_TRUE(rig.window->grabWindow().save(
                QStringLiteral(SKELVANE_PICTURE_DIR "/panel-keys-") + name + scheme + ".png"));
        };
        ASSERT_TRUE(rig.moveTo("Pause monitoring", Qt::Key_Up));
        picture("overview");
        ASSERT_TRUE(rig.moveTo("Show all 12"));
        QTest::keyClick(rig.window, Qt::Key_Return);
        ASSERT_TRUE(rig.moveTo("incident"));
        QTest::keyClick(rig.window, Qt::Key_Down);
        picture("all");
        QTest::keyClick(rig.window, Qt::Key_Return);
        ASSERT_TRUE(rig.moveTo("reportedSwitch"));
        EXPECT_TRUE(rig.focused()->property("visualFocus").toBool());
        picture("page");
    }
    Palette::shared().setDark(false);
}

} // namespace
} // namespace skelvane
