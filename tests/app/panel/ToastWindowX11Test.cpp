#include "X11Screen.h"
#include "panel/ToastController.h"
#include "panel/ToastView.h"

#include <QApplication>
#include <QDir>
#include <QSet>

#include <chrono>

#include <gtest/gtest.h>

// The toast on a display of its own (with_xvfb.sh), over a grey desktop window, with a
// compositing manager that the test starts where it says so.
namespace skelvane {
namespace {

class ToastWindowX11Test : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(desktop.exposed()); }

    // Shows a toast and returns its area of the screen once it is drawn there: more than the one
    // colour of an empty window (black without a compositor, the desktop with one).
    QImage showDrawn() {
        toasts.show("Report saved", "doc.richtext", {});
        const QRect area = toasts.view()->geometry();
        QImage shown;
        const bool drawn = QTest::qWaitFor(
            [&] {
                shown = test::X11Desktop::screen().copy(area);
                QSet<QRgb> colours;
                for (int x = 0; x < shown.width() && colours.size() < 3; ++x) {
                    colours.insert(shown.pixel(x, shown.height() / 2));
                }
                return colours.size() >= 3;
            },
            5000);
        EXPECT_TRUE(drawn) << "the toast was not drawn";
        return shown;
    }

    // Whether the screen shows nothing but the desktop in `area`.
    static bool onlyDesktop(const QRect& area) {
        const QImage shown = test::X11Desktop::screen().copy(area);
        for (int y = 0; y < shown.height(); ++y) {
            for (int x = 0; x < shown.width(); ++x) {
                if (shown.pixelColor(x, y) != test::X11Desktop::grey) {
                    return false;
                }
            }
        }
        return true;
    }

    static void save(const QImage& picture, const char* name) {
        QDir().mkpath(QStringLiteral(SKELVANE_PICTURE_DIR));
        picture.save(QStringLiteral(SKELVANE_PICTURE_DIR "/%1.png").arg(QLatin1String(name)));
    }

    test::X11Desktop desktop;
    // Motion reduced, so that it shows at full opacity at once, and up for as long as the test.
    ToastController toasts{[] { return true; }, std::chrono::hours(1)};
    test::Compositor compositor;
};

// Without a compositing manager the toast fills its window, square and opaque: its corners are
// its edge's colour, never black; one pixel further in is its background. The same window is
// round in a clear margin once a compositor runs, as that is decided at every toast.
TEST_F(ToastWindowX11Test, SquareAndOpaqueWhereNothingComposites) {
    ASSERT_FALSE(screenIsComposited());
    QImage shown = showDrawn();
    save(shown, "toast-x11-square");
    ToastView* view = toasts.view();
    EXPECT_FALSE(view->rounded());
    const int w = shown.width();
    const int h = shown.height();
    const QColor fill = view->palette().color(QPalette::Window);
    const QColor text = view->palette().color(QPalette::WindowText);
    // The edge: the text's colour at 12% over the background.
    const QColor edge = shown.pixelColor(w / 2, 0);
    for (const auto& [expected, drawn] :
         {std::pair{fill.red() * 0.88 + text.red() * 0.12, edge.red()},
          std::pair{fill.green() * 0.88 + text.green() * 0.12, edge.green()},
          std::pair{fill.blue() * 0.88 + text.blue() * 0.12, edge.blue()}}) {
        EXPECT_NEAR(drawn, expected, 2);
    }
    for (const QPoint corner :
         {QPoint(0, 0), QPoint(w - 1, 0), QPoint(0, h - 1), QPoint(w - 1, h - 1)}) {
        EXPECT_EQ(shown.pixelColor(corner), edge) << corner.x() << ", " << corner.y();
    }
    for (const QPoint inside :
         {QPoint(1, 1), QPoint(w - 2, 1), QPoint(1, h - 2), QPoint(w - 2, h - 2)}) {
        EXPECT_EQ(shown.pixelColor(inside), fill) << inside.x() << ", " << inside.y();
    }

    if (!test::Compositor::installed()) {
        GTEST_SKIP() << "xcompmgr is not installed";
    }
    // Gone from the screen before the next toast, so that its picture cannot be the last one's.
    const QRect squareArea = view->geometry();
    view->hide();
    const QString failed = compositor.start();
    ASSERT_TRUE(failed.isEmpty()) << failed.toStdString();
    ASSERT_TRUE(QTest::qWaitFor([&] { return onlyDesktop(squareArea); }, 5000));
    shown = showDrawn();
    save(shown, "toast-x11-round");
    EXPECT_EQ(toasts.view(), view);
    EXPECT_TRUE(view->rounded());
    EXPECT_EQ(view->size(), squareArea.size() + QSize(12, 12)); // the margin, 6 px all round
    for (const QPoint corner :
         {QPoint(0, 0), QPoint(w + 11, 0), QPoint(0, h + 11), QPoint(w + 11, h + 11)}) {
        EXPECT_EQ(shown.pixelColor(corner), test::X11Desktop::grey)
            << corner.x() << ", " << corner.y();
    }
}

} // namespace
} // namespace skelvane
