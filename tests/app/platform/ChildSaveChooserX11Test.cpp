/*
 * Opens the real save dialog in its own process and works it from outside, with xdotool finding
 * its window and pressing keys. Each test waits first for the chooser's shown signal and then for
 * the window itself, before it reads pixels or ends the dialog. The dialog must take on the
 * palette that the application has at open(), and must go away when the chooser closes its side.
 */
#include "platform/ChildSaveChooser.h"

#include "SaveChooserFixture.h"
#include "theme/Palette.h"

#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

namespace skelvane {
namespace {

// The real child program on an X server (with_xvfb.sh), on the xcb platform users run.
class ChildSaveChooserX11Test : public ::testing::Test {
protected:
    void SetUp() override {
        if (QGuiApplication::platformName() != QStringLiteral("xcb")) {
            GTEST_SKIP() << "needs the xcb platform";
        }
    }

    // Both palettes are global to the process, and a test that stops early can leave them dark, so
    // the light one is restored here even after a failure.
    void TearDown() override {
        Palette::shared().setDark(false);
        QGuiApplication::setPalette(Palette::shared().widgetPalette());
    }

    // xdotool's output, or none when it fails.
    static std::optional<QString> xdotool(const QStringList& arguments) {
        QProcess process;
        process.start(QStringLiteral("xdotool"), arguments);
        // The exit code is read only once the process has finished. The kill and the second wait
        // see to it that the process is gone before its QProcess is destroyed.
        if (!process.waitForFinished(10'000) || process.exitCode() != 0) {
            process.kill();
            process.waitForFinished();
            return std::nullopt;
        }
        return QString::fromLocal8Bit(process.readAllStandardOutput()).trimmed();
    }

    // The id of the first visible window with exactly this title, or an empty string. A search
    // without a match counts as no output, which is normal while a test polls for the window.
    static QString dialogWindow() {
        return xdotool({"search", "--onlyvisible", "--name", "^Export Report$"})
            .value_or(QString())
            .section(u'\n', 0, 0);
    }

    QTemporaryDir folder;
    ChildSaveChooser chooser{QStringLiteral(SKELVANE_SAVE_DIALOG)};
};

TEST_F(ChildSaveChooserX11Test, ShownInTheProgramsAppearanceAndANameAccepted) {
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        Palette::shared().setDark(dark);
        QGuiApplication::setPalette(Palette::shared().widgetPalette());
        // Both turns share the chooser, but the spies are new in each, so at(0) below is this
        // turn's answer.
        QSignalSpy shown(&chooser, &ChildSaveChooser::shown);
        QSignalSpy chosen(&chooser, &SaveChooser::chosen);
        QSignalSpy failed(&chooser, &SaveChooser::failed);
        chooser.open(test::exportRequest(folder.path()));
        ASSERT_TRUE(shown.wait(30'000)) << failed.value(0).value(0).toString().toStdString();
        QString window;
        // The assignment inside the condition keeps the id from the poll that found the window.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !(window = dialogWindow()).isEmpty(); }, 10'000));

        // The window's own background, at its edge inside the layout's margin, once it is
        // drawn (the window can be mapped and its folder listed a moment before).
        const QRgb background = Palette::shared().windowBackground().rgb();
        QImage picture;
        const auto edge = [&] {
            return picture.isNull() ? QRgb(0) : picture.pixel(2, picture.height() / 2);
        };
        (void)QTest::qWaitFor(
            [&] {
                picture =
                    QGuiApplication::primaryScreen()->grabWindow(window.toULongLong()).toImage();
                return edge() == background;
            },
            10'000);
        // The wait's own result is dropped, as this check prints both colours when they differ.
        EXPECT_EQ(edge(), background);
        std::filesystem::create_directories(SKELVANE_PICTURE_DIR);
        picture.save(QStringLiteral(SKELVANE_PICTURE_DIR "/save-dialog-x11-%1.png")
                         .arg(dark ? "dark" : "light"));

        // Return takes the proposed name, which Qt's xcb options would have eaten as arguments.
        ASSERT_TRUE(xdotool({"windowfocus", "--sync", window, "key", "Return"}));
        ASSERT_TRUE(chosen.wait(10'000)) << failed.value(0).value(0).toString().toStdString();
        const auto choice = chosen.at(0).at(0).value<SaveChoice>();
        EXPECT_EQ(choice.path, folder.filePath("--title month.pdf"));
        EXPECT_EQ(choice.selected, 1);
        EXPECT_TRUE(choice.checked);
        EXPECT_FALSE(chooser.isOpen());
    }
}

TEST_F(ChildSaveChooserX11Test, TheEndOfItsInputCancelsIt) {
    QSignalSpy shown(&chooser, &ChildSaveChooser::shown);
    QSignalSpy cancelled(&chooser, &SaveChooser::cancelled);
    QSignalSpy failed(&chooser, &SaveChooser::failed);
    chooser.open(test::exportRequest(folder.path()));
    ASSERT_TRUE(shown.wait(30'000)) << failed.value(0).value(0).toString().toStdString();
    ASSERT_TRUE(QTest::qWaitFor([] { return !dialogWindow().isEmpty(); }, 10'000));
    chooser.close();
    ASSERT_TRUE(cancelled.wait(10'000));
    EXPECT_EQ(failed.count(), 0);
    // Asked straight after the signal, so the window must be gone by the time cancelled is sent.
    EXPECT_TRUE(dialogWindow().isEmpty());
}

} // namespace
} // namespace skelvane
