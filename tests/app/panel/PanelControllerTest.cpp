/*
 * Checks where the panel is placed, what opens and closes it, and what its overview shows and
 * which shortcuts it answers on an empty log. The placement is tested as a pure calculation on
 * rectangles; the other tests drive a real window through a Rig, which counts the requests that
 * the overview and the main menu emit. The controller test then uses the same calculation to work
 * out the frame it expects, so a change to the placement rules shows first in the table of cases.
 */
#include "panel/PanelController.h"

#include "DebugLines.h"
#include "PanelTestSources.h"
#include "VisibleTexts.h"
#include "panel/PanelFrame.h"
#include "panel/PanelModel.h"
#include "panel/PanelOverview.h"
#include "shell/MainMenu.h"
#include "store/LogReader.h"
#include "store/LogStore.h"
#include "store/LogWriter.h"
#include "theme/ViewEngine.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QQuickItem>
#include <QQuickView>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace skelvane {
namespace {

// The panel window offscreen over a model of an empty log without an engine.
struct Rig {
    Rig() {
        // Made in the body, once the views and the model it refers to exist. Being declared after
        // them, it is also destroyed before them.
        panel = std::make_unique<PanelController>(views, model, test::panelSources());
        QObject::connect(panel->overview(), &PanelOverview::togglePauseRequested,
                         [this] { ++pauseToggles; });
        QObject::connect(panel->overview(), &PanelOverview::settingsRequested,
                         [this] { ++settingsOpened; });
        // Ctrl+Q is the main menu's, installed on the application as the program does.
        QObject::connect(&menu, &MainMenu::quitRequested, [this] { ++quits; });
        qApp->installEventFilter(&menu);
    }
    // The application outlives the Rig, so the filter is taken off before the menu, a member, is
    // destroyed.
    ~Rig() { qApp->removeEventFilter(&menu); }

    // Before the panel and its views, which it outlives.
    MainMenu menu;
    ViewEngine views;
    std::unique_ptr<LogStore> store = LogStore::inMemory();
    LogWriter writer{*store};
    LogReader reader{*store};
    // The clock stands at noon of Wednesday 5 June 2024 (UTC), and the null pointer is the absent
    // engine.
    PanelModel model{writer,
                     reader,
                     nullptr,
                     ZonedCalendar("UTC"),
                     [] { return 1'717'588'800.0; },
                     [] { return std::vector<AppCopy>{}; }};
    std::unique_ptr<PanelController> panel;
    int pauseToggles = 0;
    int quits = 0;
    int settingsOpened = 0;
};

TEST(PanelFrameTest, PlacesUnderTheIconWithinTheUsableArea) {
    // The first screen reserves 25 at its top, leaving 875 of its 900 usable; the second stands to
    // its right, from x = 1440, and reserves nothing.
    const QList<PanelFrame::Screen> one{{{0, 0, 1440, 900}, {0, 25, 1440, 875}}};
    const QList<PanelFrame::Screen> two{one.front(), {{1440, 0, 800, 600}, {1440, 0, 800, 600}}};
    const QList<PanelFrame::Screen> bar{{{0, 0, 1440, 900}, {0, 28, 1440, 872}}};
    // No usable area apart from the screen: the tray bar reserves nothing.
    const QList<PanelFrame::Screen> whole{{{0, 0, 1366, 768}, {0, 0, 1366, 768}}};
    // An empty anchor means that there is no icon, and then the pointer picks the screen.
    struct Case {
        const char* name;
        QRect anchor;
        int content;
        QList<PanelFrame::Screen> screens;
        QPoint pointer;
        QRect frame;
    };
    // The panel is 360 wide and centred on the icon: 1200 + 15 - 180 = 1035. It keeps 8 from the
    // right edge, so an icon at 1420 gives 1440 - 360 - 8 = 1072 instead of 1250. Its top is 6
    // below the icon or the top of the usable area, whichever is lower: 25 + 6 = 31, or 28 + 6 =
    // 34 for the icon ending at 22. The height is at least 120 and at most the room below that
    // line less 16: 875 - 16 = 859, or 768 - 24 - 16 = 728. Without an icon the top is 8 below the
    // usable area's top.
    const Case cases[] = {
        {"centred under the icon", {1200, 0, 30, 25}, 600, one, {}, {1035, 31, 360, 600}},
        {"kept inside the right edge", {1420, 0, 20, 25}, 600, one, {}, {1072, 31, 360, 600}},
        {"short content: 120 tall", {1200, 0, 30, 25}, 80, one, {}, {1035, 31, 360, 120}},
        {"tall content: usable height less 16",
         {1200, 0, 30, 25},
         2000,
         one,
         {},
         {1035, 31, 360, 859}},
        {"no icon: top right of the pointer's screen",
         {},
         400,
         two,
         {1500, 300},
         {1872, 8, 360, 400}},
        {"no icon, no pointer on a screen: the first",
         {},
         400,
         two,
         {-5, -5},
         {1072, 33, 360, 400}},
        {"an icon on the second screen", {2000, 0, 24, 24}, 400, two, {}, {1832, 30, 360, 400}},
        {"an icon in a bar above the usable area: 6 below the bar",
         {1200, 0, 24, 22},
         600,
         bar,
         {},
         {1032, 34, 360, 600}},
        {"an icon inside the usable area: the room below it",
         {1300, 0, 24, 24},
         2000,
         whole,
         {},
         {998, 30, 360, 728}},
        {"no screens", {}, 400, {}, {}, {0, 0, 360, 400}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PanelFrame::target(c.anchor, c.content, c.screens, c.pointer), c.frame);
    }
}

TEST(PanelControllerTest, OpensUnderTheIconAndClosesOnEscapeAndOutsideClicks) {
    Rig rig;
    QSignalSpy shown(rig.panel.get(), &PanelController::didShow);
    QSignalSpy hidden(rig.panel.get(), &PanelController::didHide);
    EXPECT_EQ(rig.panel->window(), nullptr) << "no window or QML engine before the first show";

    // Starts collecting before the panel is shown, so that the line logged by the first show is
    // caught.
    test::DebugLines lines;
    const QRect anchor(700, 0, 24, 24);
    rig.panel->show(anchor);
    // This pointer is used again after the panel was closed and reopened, so the test relies on
    // the window being kept while hidden.
    QQuickView* window = rig.panel->window();
    ASSERT_NE(window, nullptr);
    ASSERT_NE(window->rootObject(), nullptr) << window->errors().size();
    const QScreen* screen = QGuiApplication::primaryScreen();
    const int content = int(std::ceil(window->rootObject()->implicitHeight()));
    EXPECT_GE(content, 120);
    // The pointer is given as a point on no screen, since with an anchor the icon decides the
    // place.
    const QRect expected = PanelFrame::target(
        anchor, content, {{screen->geometry(), screen->availableGeometry()}}, QPoint(-1, -1));
    EXPECT_EQ(rig.panel->frame(), expected);
    // The window may be larger than the panel's frame, so it is tested for containing the frame
    // and not for being equal to it.
    EXPECT_TRUE(window->geometry().contains(expected));
    EXPECT_TRUE(rig.panel->isVisible());
    EXPECT_EQ(shown.count(), 1);
    const auto messages = lines.finish();
    // The whole message has to match, with the position and size in the order x, y, width, height.
    const std::string line = "panel shown at (" + std::to_string(expected.x()) + ", " +
                             std::to_string(expected.y()) + ", 360, " +
                             std::to_string(expected.height()) + ")";
    EXPECT_NE(std::find(messages.begin(), messages.end(), line), messages.end()) << line;

    QTest::keyClick(window, Qt::Key_Escape);
    EXPECT_FALSE(rig.panel->isVisible());
    EXPECT_EQ(hidden.count(), 1);

    rig.panel->show(anchor);
    rig.panel->show(anchor); // shown again while shown: posts again
    EXPECT_EQ(shown.count(), 3);
    QTest::mouseClick(window, Qt::LeftButton, {}, QPoint(100, 40)); // inside
    EXPECT_TRUE(rig.panel->isVisible());
    // A press without its release, at a point left of the window: the panel closes on the press
    // itself.
    QTest::mousePress(window, Qt::LeftButton, {}, QPoint(-20, 40)); // outside
    EXPECT_FALSE(rig.panel->isVisible());
    EXPECT_EQ(hidden.count(), 2);
    rig.panel->hide(); // a second outside click, or hide() again, posts nothing
    EXPECT_EQ(hidden.count(), 2);
}

// The hot key reaches the open panel, which holds the keyboard: a press closes it, and the
// repeats of a key held since the press that opened it leave it open.
TEST(PanelControllerTest, HotKeyClosesItButItsRepeatsDoNot) {
    Rig rig;
    const QKeyCombination hotKey(Qt::MetaModifier | Qt::ShiftModifier, Qt::Key_W);
    rig.panel->setToggleKey(hotKey);
    rig.panel->show({});
    const auto send = [&](bool repeat) {
        // The event is built by hand because QTest::keyClick has no argument for marking a press
        // as an auto-repeat.
        QKeyEvent press(QEvent::KeyPress, hotKey.key(), hotKey.keyboardModifiers(), QString(),
                        repeat);
        QCoreApplication::sendEvent(rig.panel->window(), &press);
    };
    // The repeat goes first, while the panel is still open; after the plain press there would be
    // nothing left to keep open.
    send(true);
    EXPECT_TRUE(rig.panel->isVisible());
    send(false);
    EXPECT_FALSE(rig.panel->isVisible());
}

// The model is not refreshed and has no engine, so the overview shows its starting state: no
// outages, zero days of history and the hour labels of an empty day.
TEST(PanelControllerTest, OverviewBeforeTheFirstCheck) {
    Rig rig;
    rig.panel->show({});
    const QStringList texts = test::visibleTexts(rig.panel->window()->rootObject());
    for (const char* text :
         {"Skelvane", "Starting", "Today", "Last 0 days", "No downtime", "0 outages",
          "Export report…", "Pause monitoring", "Settings…", "Ctrl+,", "00", "06", "12", "18"}) {
        EXPECT_TRUE(texts.contains(QString::fromUtf8(text))) << text;
    }
    // The pause row has one text at a time, and monitoring that is not paused offers to pause.
    EXPECT_FALSE(texts.contains(QStringLiteral("Resume monitoring")));

    // Ctrl+, of the overview asks for the settings, only while the overview is shown; Ctrl+Q, the
    // main menu's, quits while the panel shows, whatever its page.
    QTest::keyClick(rig.panel->window(), Qt::Key_Q, Qt::ControlModifier);
    QTest::keyClick(rig.panel->window(), Qt::Key_Comma, Qt::ControlModifier);
    EXPECT_EQ(rig.quits, 1);
    EXPECT_EQ(rig.settingsOpened, 1);
    // Changes the page under the open panel; the same two keys are then pressed again, and only
    // the quit count rises.
    rig.model.setShowingAll(true);
    QTest::keyClick(rig.panel->window(), Qt::Key_Q, Qt::ControlModifier);
    QTest::keyClick(rig.panel->window(), Qt::Key_Comma, Qt::ControlModifier);
    EXPECT_EQ(rig.quits, 2) << "on the all-incidents page too";
    EXPECT_EQ(rig.settingsOpened, 1) << "not on the all-incidents page";
}

} // namespace
} // namespace skelvane
