#include "shell/TrayPlaceWait.h"

#include "DebugLines.h"
#include "EmptyLogPanel.h"
#include "panel/StatusItemController.h"
#include "urlcommands/URLCommandHandler.h"

#include <QProcess>
#include <QQuickView>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

#include <algorithm>

#include <gtest/gtest.h>

// Run on a display of its own (with_xvfb.sh), with a tray host that the test starts.

namespace skelvane {
namespace {

// A connection to no bus: the desktop's scheme stays unknown.
QDBusConnection noBus() {
    return QDBusConnection(QStringLiteral("no bus"));
}

class TrayPlaceX11Test : public testing::Test {
protected:
    void TearDown() override {
        if (trayHost.state() != QProcess::NotRunning) {
            trayHost.kill();
            trayHost.waitForFinished(5000);
        }
    }

    // A tray host along the top of the screen, at its right end.
    void startTrayHost() {
        trayHost.start("trayer", {"--edge", "top", "--align", "right", "--widthtype", "pixel",
                                  "--width", "120", "--heighttype", "pixel", "--height", "28"});
        ASSERT_TRUE(trayHost.waitForStarted(5000)) << "trayer did not start";
    }

    QProcess trayHost;
};

// What the launch opens under the tray icon, here a URL that came with the launch, waits until
// the tray host has shown the icon, and then opens under it rather than at the screen's corner.
TEST_F(TrayPlaceX11Test, LaunchURLWaitsForTheIconsPlace) {
    if (QStandardPaths::findExecutable("trayer").isEmpty()) {
        GTEST_SKIP() << "trayer is not installed";
    }
    StatusItemController item(noBus());
    TrayPlaceWait wait(item, std::chrono::seconds(30));
    URLCommandHandler urls([] { return true; });
    test::EmptyLogPanel empty;
    QObject::connect(&wait, &TrayPlaceWait::ready, &urls, &URLCommandHandler::launchFinished);
    QObject::connect(&urls, &URLCommandHandler::showRequested, &empty.panel,
                     [&] { empty.panel.show(item.anchor()); });
    urls.open({"skelvane://show"});
    QSignalSpy placed(&item, &StatusItemController::placed);
    for (int turn = 0; turn < 10; ++turn) {
        QCoreApplication::processEvents();
    }
    EXPECT_FALSE(wait.isReady());
    EXPECT_FALSE(empty.panel.isVisible()) << "opened before the tray icon had its place";

    startTrayHost();
    ASSERT_TRUE(QTest::qWaitFor([&] { return empty.panel.isVisible(); }, 20000))
        << "the URL was never carried out";
    EXPECT_EQ(placed.count(), 1);
    EXPECT_FALSE(wait.trayMissing()) << "the tray came during the wait";
    const QRect anchor = item.anchor();
    ASSERT_FALSE(anchor.isEmpty());
    const QRect frame = empty.panel.frame();
    EXPECT_GE(frame.top(), anchor.bottom()) << "the panel is not under the icon";
    EXPECT_LE(frame.top(), anchor.bottom() + 16) << "the panel is not under the icon";
    EXPECT_TRUE(frame.left() <= anchor.center().x() && anchor.center().x() <= frame.right())
        << "the panel is not under the icon";
}

// Without a tray host the launch goes on after the limit, without the icon's place, and says so.
TEST_F(TrayPlaceX11Test, WithoutATrayHostTheLaunchGoesOnAfterTheLimit) {
    StatusItemController item(noBus());
    test::DebugLines lines;
    TrayPlaceWait wait(item, std::chrono::milliseconds(200));
    QSignalSpy ready(&wait, &TrayPlaceWait::ready);
    ASSERT_TRUE(ready.wait(5000));
    EXPECT_TRUE(item.anchor().isEmpty());
    EXPECT_TRUE(wait.trayMissing());
    const auto messages = lines.finish();
    EXPECT_EQ(std::count(messages.begin(), messages.end(),
                         "tray icon not placed after 200 ms: the panel opens without it"),
              1);
}

} // namespace
} // namespace skelvane
