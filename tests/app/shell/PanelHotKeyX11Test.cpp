#include "shell/PanelHotKey.h"

#include "settings/AppSettings.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

// Run on a display of its own (with_xvfb.sh): key presses come from xdotool.

namespace skelvane {
namespace {

void sendKeys(const QString& keys) {
    QProcess xdotool;
    xdotool.start("xdotool", {"key", keys});
    ASSERT_TRUE(xdotool.waitForFinished(5000)) << "xdotool did not finish";
    ASSERT_EQ(xdotool.exitCode(), 0) << xdotool.readAllStandardError().toStdString();
}

class PanelHotKeyX11Test : public testing::Test {
protected:
    QTemporaryDir dir;
    SettingsStore store{dir.path().toStdString() + "/Skelvane", nullptr};
    AppSettings settings{store, [] { return std::optional<std::string>("GB"); }};
    int presses = 0;

    std::function<void()> count() {
        return [this] { ++presses; };
    }
    bool pressesReach(int n) {
        return QTest::qWaitFor([&] { return presses >= n; }, 5000);
    }
};

// A recorded shortcut is the one grabbed at the next launch, and the old one is let go.
TEST_F(PanelHotKeyX11Test, RecordedShortcutIsGrabbedAtTheNextLaunch) {
    {
        PanelHotKey launch(settings, [] {});
        EXPECT_TRUE(launch.held());
        EXPECT_EQ(launch.shortcut(), "Meta+Shift+W");
        ASSERT_TRUE(launch.record("Ctrl+Alt+K"));
        EXPECT_EQ(launch.shortcut(), "Ctrl+Alt+K");
    }
    PanelHotKey next(settings, count());
    EXPECT_TRUE(next.held());
    EXPECT_EQ(next.shortcut(), "Ctrl+Alt+K");
    sendKeys("super+shift+w");
    sendKeys("ctrl+alt+k");
    EXPECT_TRUE(pressesReach(1));
    QTest::qWait(200);
    EXPECT_EQ(presses, 1);
}

// A combination that cannot be grabbed is not stored, and the earlier one keeps working.
TEST_F(PanelHotKeyX11Test, RefusedShortcutIsNotStored) {
    PanelHotKey hotKey(settings, count());
    EXPECT_FALSE(hotKey.record("Meta+NoSuchKey"));
    EXPECT_FALSE(hotKey.record("Hyper+"));
    EXPECT_EQ(store.value("togglePanelShortcut"), std::nullopt);
    EXPECT_EQ(hotKey.shortcut(), "Meta+Shift+W");
    sendKeys("super+shift+w");
    EXPECT_TRUE(pressesReach(1));
}

// A stored shortcut that cannot be grabbed at launch leaves none held, and says which it was.
TEST_F(PanelHotKeyX11Test, StoredShortcutThatCannotBeGrabbedIsNotHeld) {
    store.set("togglePanelShortcut", "Meta+NoSuchKey");
    PanelHotKey hotKey(settings, count());
    EXPECT_FALSE(hotKey.held());
    EXPECT_EQ(hotKey.shortcut(), "Meta+NoSuchKey");
}

} // namespace
} // namespace skelvane
