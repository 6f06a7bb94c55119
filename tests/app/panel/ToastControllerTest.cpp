#include "panel/ToastController.h"

#include "panel/ToastView.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

namespace skelvane {
namespace {

TEST(ToastControllerTest, NewToastReplacesTheShownOneAndHidesLater) {
    ToastController toasts({});
    EXPECT_EQ(toasts.view(), nullptr);
    toasts.show("Report saved", "doc.richtext", {});
    ToastView* view = toasts.view();
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->isVisible());
    EXPECT_EQ(view->text(), "Report saved");

    // The second toast comes while the first is fully shown, once its fade-in has ended.
    QTRY_COMPARE_WITH_TIMEOUT(view->windowOpacity(), 1.0, 3000);
    QElapsedTimer sinceSecond;
    sinceSecond.start();
    toasts.show("Skelvane 2.1 is available", "arrow.down.circle.fill", {});
    EXPECT_EQ(toasts.view(), view); // one window, reused
    EXPECT_EQ(view->text(), "Skelvane 2.1 is available");
    EXPECT_GE(view->width(), view->fontMetrics().horizontalAdvance("Skelvane 2.1 is available"));

    // Gone only its full time after the second toast: 0.9 s shown (a coarse timer may end up to
    // 5% early) and 0.2 s of fade. Had the first toast's time gone on, it would be gone at least
    // the first fade-in's 0.12 s sooner. A busy machine can only make it later.
    QTRY_VERIFY_WITH_TIMEOUT(!view->isVisible(), 5000);
    EXPECT_GE(sinceSecond.elapsed(), 900 * 95 / 100 + 200);
}

TEST(ToastControllerTest, FadesUnlessMotionIsReduced) {
    bool reduced = false;
    ToastController toasts([&] { return reduced; });
    toasts.show("Report saved", "doc.richtext", {});
    EXPECT_LT(toasts.view()->windowOpacity(), 1.0); // fading in
    QTRY_COMPARE_WITH_TIMEOUT(toasts.view()->windowOpacity(), 1.0, 2000);

    reduced = true; // asked afresh at every fade
    toasts.show("Report saved", "doc.richtext", {});
    EXPECT_EQ(toasts.view()->windowOpacity(), 1.0);
    QTRY_VERIFY_WITH_TIMEOUT(!toasts.view()->isVisible(), 3000);
    EXPECT_EQ(toasts.view()->windowOpacity(), 1.0); // gone without a fade
}

TEST(ToastControllerTest, TakesNoFocusAndLetsClicksThrough) {
    ToastController toasts({});
    toasts.show("Report saved", "doc.richtext", {});
    const ToastView& view = *toasts.view();
    EXPECT_TRUE(view.isWindow());
    EXPECT_TRUE(view.windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus));
    EXPECT_TRUE(view.windowFlags().testFlag(Qt::WindowTransparentForInput));
    EXPECT_TRUE(view.testAttribute(Qt::WA_ShowWithoutActivating));
    EXPECT_FALSE(view.isActiveWindow());
}

TEST(ToastControllerTest, PlacedUnderTheAnchorOrAtTheTopCentre) {
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    ToastController toasts([] { return true; });

    const QRect anchor(area.center().x() - 12, area.top(), 24, 24);
    toasts.show("Report saved", "doc.richtext", anchor);
    QRect frame = toasts.view()->frameGeometry();
    EXPECT_EQ(frame.top(), anchor.bottom() + 1 + 8);
    EXPECT_NEAR(frame.center().x(), anchor.center().x(), 1);

    const QRect nearRight(area.right() - 20, area.top(), 24, 24);
    toasts.show("Report saved", "doc.richtext", nearRight);
    frame = toasts.view()->frameGeometry();
    EXPECT_EQ(frame.right() + 1, area.right() + 1 - 8);

    toasts.show("Report saved", "doc.richtext", {});
    frame = toasts.view()->frameGeometry();
    EXPECT_EQ(frame.top(), area.top() + 12);
    EXPECT_NEAR(frame.center().x(), area.center().x(), 1);
}

} // namespace
} // namespace skelvane
