/*
 * Checks which pictures a capture writes, what it logs and in which order it calls its screens and
 * the appearance. The fixture hands over callbacks that note their calls in one list and share one
 * dark flag, so a picture's colour shows which appearance was set when it was drawn. Two tests
 * call the capture directly, and the third goes through the debug switches.
 */
#include "snapshots/DebugSnapshot.h"

#include "DebugLines.h"

#include <QImage>
#include <QObject>
#include <QTemporaryDir>
#include <QTest>

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

namespace skelvane {
namespace {

// Two screens drawn as plain colours, and the calls of the capture in order.
class DebugSnapshotTest : public ::testing::Test {
protected:
    // The draw callback reads the flag when it is called, not when the list is built, so the same
    // screen is transparent in light and black in dark. The third screen returns an empty image,
    // for which no file and no log line is expected.
    std::vector<DebugSnapshot::Screen> screens() {
        const auto draw = [this](int width) {
            QImage image(width, 10, QImage::Format_ARGB32_Premultiplied);
            image.fill(dark ? Qt::black : Qt::transparent);
            return image;
        };
        return {{"first", 30, draw, [this] { calls.push_back("before first"); },
                 [this] { calls.push_back("after first"); }},
                {"second", 20, draw, nullptr, nullptr},
                {"nothing", 20, [](int) { return QImage(); }, nullptr, nullptr}};
    }

    DebugSnapshot::Appearance appearance() {
        return {[this](bool d) {
                    dark = d;
                    calls.push_back(d ? "dark" : "light");
                },
                [this](bool solid) { calls.push_back(solid ? "solid" : "not solid"); },
                [this] { calls.push_back("restore"); }};
    }

    QTemporaryDir scratch;
    bool dark = false;
    std::vector<std::string> calls;
};

TEST_F(DebugSnapshotTest, WritesEveryScreenLightThenDark) {
    const std::string folder = scratch.filePath("a/b/pictures").toStdString(); // parents made
    std::filesystem::create_directories(folder);
    { std::ofstream(folder + "/first-light.png") << "old"; }
    test::DebugLines lines;
    DebugSnapshot::capture(folder, screens(), appearance());
    EXPECT_EQ(lines.finish(),
              (std::vector<std::string>{"snapshot: first-light.png 30x10",
                                        "snapshot: second-light.png 20x10",
                                        "snapshot: first-dark.png 30x10",
                                        "snapshot: second-dark.png 20x10", "snapshots done"}));
    EXPECT_EQ(calls,
              (std::vector<std::string>{"solid", "light", "before first", "after first", "dark",
                                        "before first", "after first", "not solid", "restore"}));
    // The window's grey behind a clear view: 0.93 in light, 0.12 in dark.
    const QImage light(QString::fromStdString(folder + "/first-light.png"));
    ASSERT_FALSE(light.isNull()) << "the old file is replaced";
    // The view was transparent, so the pixel is the backdrop alone: 0.93 times 255 is 237.15,
    // stored as 237.
    EXPECT_EQ(light.pixelColor(5, 5), QColor(237, 237, 237));
    EXPECT_EQ(QImage(QString::fromStdString(folder + "/second-dark.png")).pixelColor(5, 5),
              QColor(Qt::black));
    EXPECT_FALSE(std::filesystem::exists(folder + "/nothing-light.png"));
}

TEST_F(DebugSnapshotTest, AFolderThatCannotBeMadeIsLoggedAndTheCaptureGoesOn) {
    // A regular file stands where the parent folder should be, so no folder can be made below it,
    // whoever runs the test.
    const std::string file = scratch.filePath("file").toStdString();
    { std::ofstream(file) << "x"; }
    test::DebugLines lines;
    DebugSnapshot::capture(file + "/pictures", screens(), appearance());
    const auto messages = lines.finish();
    // Two screens in two appearances give four failures, and the closing line makes five; the
    // screen without an image adds none.
    ASSERT_EQ(messages.size(), 5u);
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_TRUE(messages[i].starts_with("snapshot failed: ")) << messages[i];
    }
    EXPECT_EQ(messages.back(), "snapshots done");
}

TEST_F(DebugSnapshotTest, OnlyADebugRunWithAFolderCaptures) {
    DebugSwitches debug;
    debug.snapshotDirectory = scratch.path().toStdString();
    EXPECT_EQ(DebugSnapshot::directory(debug), std::nullopt) << "not a debug run";
    QObject context;
    DebugSnapshot::captureAll(debug, screens(), 0, appearance(), &context);
    QTest::qWait(50);
    EXPECT_TRUE(calls.empty());

    debug.debugRun = true;
    EXPECT_EQ(DebugSnapshot::directory(debug), scratch.path().toStdString());
    DebugSnapshot::captureAll(debug, screens(), -3, appearance(), &context);
    EXPECT_TRUE(calls.empty()) << "later, on the main thread";
    // Waiting for the last call, not the first, lets the capture get through its callbacks before
    // the fixture whose fields they use is destroyed.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !calls.empty() && calls.back() == "restore"; }, 2000));
}

} // namespace
} // namespace skelvane
