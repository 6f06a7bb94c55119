#include "theme/Palette.h"
#include "theme/ViewEngine.h"

#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace skelvane {
namespace {

// The theme's switch alone on a window background, 34 × 20 at (10, 10).
class RoundSwitchTest : public testing::Test {
protected:
    void SetUp() override {
        QQmlComponent component(&views.engine());
        component.setData(R"(import QtQuick
                             import Skelvane.Theme
                             Rectangle {
                                 width: 54; height: 40
                                 color: Colors.windowBackground
                                 RoundSwitch { objectName: "switch"; x: 10; y: 10 }
                             })",
                          QUrl());
        root.reset(qobject_cast<QQuickItem*>(component.create()));
        ASSERT_TRUE(root) << component.errorString().toStdString();
        root->setParentItem(view.contentItem());
        control = root->findChild<QQuickItem*>(QStringLiteral("switch"));
        ASSERT_TRUE(control);
        view.resize(54, 40);
        view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    }

    void TearDown() override { Palette::shared().setDark(false); }

    static int lightness(QRgb pixel) { return QColor(pixel).lightness(); }

    ViewEngine views;
    QQuickWindow view;
    std::unique_ptr<QQuickItem> root;
    QQuickItem* control = nullptr;
};

// Off, the track stands apart from the background and the knob from the track, in the light and
// the dark appearance alike (no grey on grey).
TEST_F(RoundSwitchTest, OffIsClearInBothAppearances) {
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        Palette::shared().setDark(dark);
        const QImage drawn = view.grabWindow();
        const int background = lightness(drawn.pixel(4, 20));
        const int track = lightness(drawn.pixel(10 + 26, 20)); // right of the knob
        const int knob = lightness(drawn.pixel(10 + 10, 20));
        EXPECT_GE(std::abs(track - background), 20) << track << " on " << background;
        EXPECT_GE(std::abs(knob - track), 40) << knob << " on " << track;
    }
}

// A click flips it, and so does Space while it has the focus.
TEST_F(RoundSwitchTest, ClickAndSpaceFlipIt) {
    QTest::mouseClick(&view, Qt::LeftButton, {}, QPoint(27, 20));
    EXPECT_TRUE(control->property("checked").toBool());
    ASSERT_TRUE(control->hasActiveFocus());
    QTest::keyClick(&view, Qt::Key_Space);
    EXPECT_FALSE(control->property("checked").toBool());
}

} // namespace
} // namespace skelvane
