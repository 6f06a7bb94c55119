#include "shell/PanelHotKey.h"

#include "EmptyLogPanel.h"
#include "FileModesBinding.h"
#include "settings/AppSettings.h"

#include <QGuiApplication>
#include <QKeySequence>
#include <QProcess>
#include <QQuickView>
#include <QQuickWindow>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <optional>

#include <sys/stat.h>

// Run on a display of its own (with_xvfb.sh): key presses come from xdotool.

namespace skelvane {
namespace {

void xdotool(const QStringList& arguments) {
    QProcess xdotool;
    xdotool.start("xdotool", arguments);
    ASSERT_TRUE(xdotool.waitForFinished(5000)) << "xdotool did not finish";
    ASSERT_EQ(xdotool.exitCode(), 0) << xdotool.readAllStandardError().toStdString();
}

void sendKeys(const QString& keys) {
    xdotool({"key", keys});
}

class PanelHotKeyX11Test : public testing::Test {
protected:
    QTemporaryDir dir;
    SettingsStore store{dir.path().toStdString() + "/Skelvane", nullptr};
    AppSettings settings{store, [] { return std::optional<std::string>("GB"); }};
    int presses = 0;

    // Counts the presses of `hotKey`.
    void count(PanelHotKey& hotKey) {
        QObject::connect(&hotKey, &PanelHotKey::pressed, [this] { ++presses; });
    }
    bool pressesReach(int n) {
        return QTest::qWaitFor([&] { return presses >= n; }, 5000);
    }
};

// A recorded shortcut is the one grabbed at the next launch, and the old one is let go.
TEST_F(PanelHotKeyX11Test, RecordedShortcutIsGrabbedAtTheNextLaunch) {
    {
        PanelHotKey launch(settings);
        EXPECT_TRUE(launch.held());
        EXPECT_EQ(launch.shortcut(), "Meta+Shift+W");
        ASSERT_TRUE(launch.record("Ctrl+Alt+K"));
        EXPECT_EQ(launch.shortcut(), "Ctrl+Alt+K");
        ASSERT_TRUE(store.finish(std::chrono::seconds(10)));
    }
    PanelHotKey next(settings);
    count(next);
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
    PanelHotKey hotKey(settings);
    count(hotKey);
    EXPECT_FALSE(hotKey.record("Meta+NoSuchKey"));
    EXPECT_FALSE(hotKey.record("Hyper+"));
    EXPECT_EQ(store.value("togglePanelShortcut"), std::nullopt);
    EXPECT_EQ(hotKey.shortcut(), "Meta+Shift+W");
    sendKeys("super+shift+w");
    EXPECT_TRUE(pressesReach(1));
}

// A shortcut that is grabbed but cannot be stored is refused aloud: the stored one is grabbed
// again and keeps working, as it will after the next launch.
TEST_F(PanelHotKeyX11Test, ShortcutThatCannotBeStoredIsRefused) {
    store.set("planName", "Fibre"); // a settings file to lose sight of
    PanelHotKey hotKey(settings);
    count(hotKey);
    {
        const test::FileModesBinding binding;
        ASSERT_EQ(::chmod(store.filePath().c_str(), 0), 0);
        std::optional<std::string> refusal;
        ASSERT_TRUE(hotKey.record("Ctrl+Alt+K", [&](const std::string& why) { refusal = why; }));
        ASSERT_TRUE(QTest::qWaitFor([&] { return refusal.has_value(); }, 10000));
        ASSERT_EQ(::chmod(store.filePath().c_str(), 0644), 0);
    }
    EXPECT_EQ(hotKey.shortcut(), "Meta+Shift+W");
    EXPECT_EQ(store.value("togglePanelShortcut"), std::nullopt);
    sendKeys("ctrl+alt+k");
    sendKeys("super+shift+w");
    EXPECT_TRUE(pressesReach(1));
    QTest::qWait(200);
    EXPECT_EQ(presses, 1);
}

// A stored shortcut that cannot be grabbed at launch leaves none held, and says which it was.
TEST_F(PanelHotKeyX11Test, StoredShortcutThatCannotBeGrabbedIsNotHeld) {
    store.set("togglePanelShortcut", "Meta+NoSuchKey");
    PanelHotKey hotKey(settings);
    count(hotKey);
    EXPECT_FALSE(hotKey.held());
    EXPECT_EQ(hotKey.shortcut(), "Meta+NoSuchKey");
}

// The panel toggled by the hot key as the tray program wires it, over an empty log.
struct PanelRig {
    explicit PanelRig(AppSettings& settings) {
        hotKey = std::make_unique<PanelHotKey>(settings);
        QObject::connect(hotKey.get(), &PanelHotKey::pressed, [this] {
            if (panel.isVisible()) {
                panel.hide();
            } else {
                panel.show(QRect());
            }
        });
        panel.setToggleKey(QKeySequence::fromString(QString::fromStdString(hotKey->shortcut()),
                                                    QKeySequence::PortableText)[0]);
        // The window is made on the first show; its frames are counted from the next one.
        panel.show(QRect());
        panel.hide();
    }

    // Presses the hot key, as a hand does: the keys are let go only once the panel is shown
    // and drawn, when it holds the keyboard and the pointer. It takes them on its first frame,
    // in a call queued from the render thread before the one counted here.
    bool pressOpens() {
        int frames = 0;
        QObject counter;
        QObject::connect(
            panel.window(), &QQuickWindow::frameSwapped, &counter, [&] { ++frames; },
            Qt::QueuedConnection);
        xdotool({"keydown", "super+shift+w"});
        const bool drawn = QTest::qWaitFor([&] { return panel.isVisible() && frames > 0; }, 5000);
        xdotool({"keyup", "super+shift+w"});
        return drawn;
    }
    bool hidden() {
        return QTest::qWaitFor([&] { return !panel.isVisible(); }, 5000);
    }

    test::EmptyLogPanel empty;
    PanelController& panel = empty.panel;
    std::unique_ptr<PanelHotKey> hotKey;
};

// However the panel was closed, the next press of the hot key opens it again.
TEST_F(PanelHotKeyX11Test, EveryPressTogglesThePanel) {
    PanelRig rig(settings);
    ASSERT_TRUE(rig.hotKey->held());
    struct Case {
        const char* name;
        std::function<void()> close;
    };
    const Case cases[] = {
        {"closed by a click outside",
         [] {
             xdotool({"mousemove", "20", "580", "click", "1"});
         }},
        {"closed with the hot key", [] { sendKeys("super+shift+w"); }},
        {"closed with Escape", [] { sendKeys("Escape"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(rig.pressOpens()) << "the hot key did not open the panel";
        c.close();
        ASSERT_TRUE(rig.hidden()) << "the panel stayed open";
        ASSERT_TRUE(rig.pressOpens()) << "the first press after closing did not open the panel";
        sendKeys("super+shift+w");
        ASSERT_TRUE(rig.hidden()) << "the hot key did not close the panel";
    }
}

// Another window of the program that takes the focus while the panel is open (the welcome
// window at a first launch) does not take the panel's keys: Escape and the hot key still close it.
TEST_F(PanelHotKeyX11Test, AWindowActivatedOverThePanelLeavesItsKeysToIt) {
    PanelRig rig(settings);
    ASSERT_TRUE(rig.hotKey->held());
    const std::pair<const char*, QString> cases[] = {{"Escape", "Escape"},
                                                     {"the hot key", "super+shift+w"}};
    for (const auto& [name, keys] : cases) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(rig.pressOpens()) << "the hot key did not open the panel";
        QWindow other;
        other.setGeometry(100, 100, 200, 100);
        other.show();
        other.requestActivate();
        ASSERT_TRUE(QTest::qWaitFor([&] { return QGuiApplication::focusWindow() == &other; }))
            << "the other window never had the focus";
        sendKeys(keys);
        EXPECT_TRUE(rig.hidden()) << "the panel stayed open";
        rig.panel.hide();
    }
}

// The panel opens above the program's other windows, also those made after it: on X a window
// mapped again keeps its old place in the stack, under every window made since.
TEST_F(PanelHotKeyX11Test, ThePanelOpensAboveTheProgramsOtherWindows) {
    PanelRig rig(settings);
    QScreen* screen = QGuiApplication::primaryScreen();
    QQuickWindow cover;
    cover.setColor(Qt::magenta);
    cover.setGeometry(screen->geometry());
    int frames = 0;
    QObject::connect(
        &cover, &QQuickWindow::frameSwapped, &cover, [&] { ++frames; }, Qt::QueuedConnection);
    cover.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return frames > 0; })) << "the other window was not drawn";
    ASSERT_TRUE(rig.pressOpens()) << "the hot key did not open the panel";
    const QPoint middle = rig.panel.window()->geometry().center();
    const QImage shown = screen->grabWindow(0, middle.x(), middle.y(), 1, 1).toImage();
    EXPECT_NE(shown.pixelColor(0, 0), QColor(Qt::magenta)) << "the panel is under the other window";
}

} // namespace
} // namespace skelvane
