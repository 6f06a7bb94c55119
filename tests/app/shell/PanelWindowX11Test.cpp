#include "EmptyLogPanel.h"
#include "X11Screen.h"
#include "panel/PanelFrame.h"
#include "platform/ScreenCompositing.h"

#include <QDir>
#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickView>
#include <QScreen>
#include <QTest>

#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>

// Run on a display of its own (with_xvfb.sh), over a grey desktop window, with a compositing
// manager that the test starts where it says so.

namespace skelvane {
namespace {

const QColor desktopGrey = test::X11Desktop::grey;

class PanelWindowX11Test : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(desktop.exposed()); }
    void TearDown() override { empty.panel.hide(); }

    // Shows the panel at the screen's top right and waits for its first frames on screen.
    bool showDrawn() {
        int frames = 0;
        QObject counter;
        empty.panel.show(QRect());
        QObject::connect(
            empty.panel.window(), &QQuickWindow::frameSwapped, &counter, [&] { ++frames; },
            Qt::QueuedConnection);
        empty.panel.window()->update();
        return QTest::qWaitFor([&] { return frames > 1; }, 5000);
    }

    static QImage screen() { return test::X11Desktop::screen(); }

    test::X11Desktop desktop;
    test::EmptyLogPanel empty;
    test::Compositor compositor;
};

// The window is mapped at the height of the laid out page, and keeps it.
TEST_F(PanelWindowX11Test, OpensAtItsFinalHeight) {
    std::vector<QSize> sizes;
    empty.panel.show(QRect());
    QQuickView* window = empty.panel.window();
    const QSize first = window->size();
    QObject::connect(window, &QWindow::heightChanged, window,
                     [&] { sizes.push_back(window->size()); });
    // Two frames: a relayout queued by the first would have run.
    ASSERT_TRUE(showDrawn());
    EXPECT_TRUE(sizes.empty()) << "grew to " << sizes.back().height() << " after "
                               << first.height();
    const int settled = int(std::ceil(window->rootObject()->implicitHeight()));
    EXPECT_EQ(empty.panel.frame().height(), settled);
}

// Without a compositing manager the panel fills its window, and its edge is the hairline; its
// corners are square, in its own background, never black wedges.
TEST_F(PanelWindowX11Test, NoShadowWithoutACompositor) {
    ASSERT_FALSE(screenIsComposited());
    ASSERT_TRUE(showDrawn());
    QQuickView* window = empty.panel.window();
    EXPECT_EQ(window->geometry(), empty.panel.frame());
    QScreen* primary = QGuiApplication::primaryScreen();
    const QRect expected =
        PanelFrame::target({}, int(std::ceil(window->rootObject()->implicitHeight())),
                           {{primary->geometry(), primary->availableGeometry()}}, QPoint(-1, -1));
    EXPECT_EQ(empty.panel.frame(), expected);
    const QImage shown = screen();
    const QRect frame = empty.panel.frame();
    EXPECT_EQ(shown.pixelColor(frame.left() - 3, frame.center().y()), desktopGrey);
    const QColor background = shown.pixelColor(frame.center().x(), frame.top() + 3);
    for (const QPoint corner :
         {frame.topLeft() + QPoint(3, 3), frame.topRight() + QPoint(-3, 3),
          frame.bottomLeft() + QPoint(3, -3), frame.bottomRight() + QPoint(-3, -3)}) {
        EXPECT_EQ(shown.pixelColor(corner), background) << corner.x() << ", " << corner.y();
    }
}

// With one, a soft shadow darkens the desktop just outside the panel's rounded rectangle, which
// keeps its place.
TEST_F(PanelWindowX11Test, ShadowWhereACompositorRuns) {
    if (!test::Compositor::installed()) {
        GTEST_SKIP() << "xcompmgr is not installed";
    }
    const QString failed = compositor.start();
    ASSERT_TRUE(failed.isEmpty()) << failed.toStdString();
    ASSERT_TRUE(showDrawn());
    QQuickView* window = empty.panel.window();
    const QRect frame = empty.panel.frame();
    QScreen* primary = QGuiApplication::primaryScreen();
    const QRect expected =
        PanelFrame::target({}, int(std::ceil(window->rootObject()->implicitHeight())),
                           {{primary->geometry(), primary->availableGeometry()}}, QPoint(-1, -1));
    EXPECT_EQ(frame, expected) << "the shadow moved the panel";
    EXPECT_TRUE(window->geometry().contains(frame.adjusted(-8, -8, 8, 8)));

    QImage shown;
    const auto darker = [&](const QPoint& at) {
        const QColor c = shown.pixelColor(at);
        return c.red() < desktopGrey.red() - 8 && c.green() < desktopGrey.green() - 8 &&
               c.blue() < desktopGrey.blue() - 8;
    };
    const QPoint outside[] = {{frame.left() - 2, frame.center().y()},
                              {frame.right() + 2, frame.center().y()},
                              {frame.center().x(), frame.bottom() + 2}};
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            shown = screen();
            return std::all_of(std::begin(outside), std::end(outside), darker);
        },
        5000))
        << "no shadow around the panel";
    QDir().mkpath(QStringLiteral(SKELVANE_PICTURE_DIR));
    shown.copy(window->geometry()).save(QStringLiteral(SKELVANE_PICTURE_DIR "/panel-shadow.png"));
    EXPECT_EQ(shown.pixelColor(frame.left() - 20, frame.center().y()), desktopGrey)
        << "the shadow reaches too far";
}

} // namespace
} // namespace skelvane
