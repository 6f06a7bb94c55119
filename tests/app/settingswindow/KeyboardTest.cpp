#include "SettingsWindowFixture.h"

#include "settings/SettingsTab.h"

#include <QImage>

// The settings and welcome windows from the keyboard alone: every control Tab reaches shows that
// it has the focus, and the tab bar and info buttons work with Space.
namespace skelvane {
namespace {

using KeyboardTest = test::SettingsWindowFixture;

std::string nameOf(const QQuickItem* item) {
    const QString name = item->objectName();
    return name.isEmpty() ? std::string(item->metaObject()->className()) + ' ' +
                                item->property("text").toString().toStdString()
                          : name.toStdString();
}

struct TabStop {
    std::string name;
    bool marked = false;
};

// Presses Tab from no focus until the focus comes round to the first stop again. At each stop the
// window's picture around the focused control is compared with the picture without any focus.
std::vector<TabStop> tabThrough(QQuickWindow* window) {
    if (QQuickItem* focused = window->activeFocusItem()) {
        focused->setFocus(false);
    }
    const QImage unfocused = window->grabWindow();
    std::vector<TabStop> stops;
    const QQuickItem* first = nullptr;
    const QQuickItem* last = nullptr;
    for (int i = 0; i < 60; ++i) {
        QTest::keyClick(window, Qt::Key_Tab);
        QQuickItem* item = window->activeFocusItem();
        if (!item || item == first) {
            break;
        }
        if (item == last) {
            ADD_FAILURE() << "Tab stays on " << nameOf(item);
            break;
        }
        first = first ? first : item;
        last = item;
        const QImage focused = window->grabWindow();
        const QRect around = item->mapRectToScene(item->boundingRect())
                                 .toAlignedRect()
                                 .adjusted(-4, -4, 4, 4)
                                 .intersected(QRect(QPoint(), unfocused.size()));
        stops.push_back({nameOf(item), focused.copy(around) != unfocused.copy(around)});
    }
    return stops;
}

std::vector<std::string> unmarked(const std::vector<TabStop>& stops) {
    std::vector<std::string> names;
    for (const TabStop& stop : stops) {
        if (!stop.marked) {
            names.push_back(stop.name);
        }
    }
    return names;
}

int count(const std::vector<TabStop>& stops, const std::string& name) {
    return static_cast<int>(std::count_if(stops.begin(), stops.end(),
                                          [&](const TabStop& s) { return s.name == name; }));
}

// Each tab with every row it can show: the tab bar's four buttons, the info buttons, the
// switches, lists, fields and buttons are all reached, and each shows a mark, in both looks.
TEST_F(KeyboardTest, EveryTabStopShowsAFocusMark) {
    general.setChecksForUpdates(true);
    settings.defaults().set("quietHoursEnabled", true);
    for (const bool dark : {false, true}) {
        Palette::shared().setDark(dark);
        for (const SettingsTab tab : allCases<SettingsTab>()) {
            SCOPED_TRACE(std::string(toText(tab)) + (dark ? " dark" : " light"));
            window().show(tab);
            QQuickWindow* shown = window().window();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(shown));
            const auto stops = tabThrough(shown);
            for (const char* name : {"tabButton0", "tabButton3", "infoButton"}) {
                EXPECT_GE(count(stops, name), 1) << name;
            }
            EXPECT_GE(stops.size(), 8u);
            EXPECT_EQ(unmarked(stops), std::vector<std::string>{});
        }
    }
    Palette::shared().setDark(false);
    welcome().show();
    QQuickWindow* shown = welcome().window();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(shown));
    const auto stops = tabThrough(shown);
    // No notification service runs here: the notifications row has no button to reach.
    for (const char* name : {"openAtLogin", "continueButton"}) {
        EXPECT_EQ(count(stops, name), 1) << name;
    }
    EXPECT_EQ(unmarked(stops), std::vector<std::string>{});
}

// Tab onto a tab-bar button and Space switches to its tab; the focus stays on the button, so
// that Tab goes on from there.
TEST_F(KeyboardTest, SpaceOnATabButtonSwitchesTabs) {
    window().show(SettingsTab::general);
    QQuickWindow* shown = window().window();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(shown));
    QQuickItem* speedButton = item(shown, "tabButton2");
    for (int i = 0; i < 4 && shown->activeFocusItem() != speedButton; ++i) {
        QTest::keyClick(shown, Qt::Key_Tab);
    }
    ASSERT_EQ(shown->activeFocusItem(), speedButton);
    QTest::keyClick(shown, Qt::Key_Space);
    EXPECT_EQ(window().selectedTab(), SettingsTab::speedTest);
    EXPECT_EQ(shown->activeFocusItem(), speedButton);
    QTest::keyClick(shown, Qt::Key_Tab);
    EXPECT_EQ(shown->activeFocusItem(), item(shown, "tabButton3"));
    // A click switches tabs too, and leaves no field with the focus.
    window().show(SettingsTab::speedTest);
    QQuickItem* plan = item(shown, "planField");
    click(shown, plan);
    ASSERT_TRUE(plan->hasActiveFocus());
    click(shown, item(shown, "tabButton3"));
    EXPECT_EQ(window().selectedTab(), SettingsTab::notifications);
    EXPECT_FALSE(plan->hasActiveFocus());
}

// Space on an info button opens its explanation; Escape closes it.
TEST_F(KeyboardTest, SpaceOpensAnExplanation) {
    window().show(SettingsTab::general);
    QQuickWindow* shown = window().window();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(shown));
    QQuickItem* focused = nullptr;
    for (int i = 0; i < 10; ++i) {
        QTest::keyClick(shown, Qt::Key_Tab);
        focused = shown->activeFocusItem();
        if (focused && focused->objectName() == QStringLiteral("infoButton")) {
            break;
        }
    }
    ASSERT_TRUE(focused && focused->objectName() == QStringLiteral("infoButton"));
    QTest::keyClick(shown, Qt::Key_Space);
    EXPECT_TRUE(focused->property("popoverShown").toBool());
    QTest::keyClick(shown, Qt::Key_Escape);
    EXPECT_TRUE(
        QTest::qWaitFor([focused] { return !focused->property("popoverShown").toBool(); }, 2000));
    EXPECT_EQ(shown->activeFocusItem(), focused) << "Tab goes on from the button";
}

} // namespace
} // namespace skelvane
