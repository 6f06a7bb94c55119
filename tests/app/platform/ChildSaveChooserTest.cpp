/*
 * Drives the save chooser against small shell scripts, to pin down how the two processes talk. The
 * request goes to the child as one line on standard input. The child prints shown, then either
 * chosen with the answer or cancelled, and its output and its end decide whether the chooser sends
 * chosen, cancelled or failed. Each test sets its spies before open(), as a signal may come early.
 */
#include "platform/ChildSaveChooser.h"

#include "SaveChooserFixture.h"
#include "platform/SaveRequestMessage.h"

#include <QFile>
#include <QGuiApplication>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace skelvane {
namespace {

// The chooser against stand-ins of the child program, written as shell scripts.
class ChildSaveChooserTest : public ::testing::Test {
protected:
    // Writes the body to a new executable file and returns its path. The counter gives each script
    // its own name, child1.sh, child2.sh and so on, so the cases of a loop do not overwrite one
    // another.
    QString script(const char* body) {
        const QString path = dir.filePath(QStringLiteral("child%1.sh").arg(++m_scripts));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray("#!/bin/sh\n") + body + '\n');
        file.close();
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return path;
    }

    QTemporaryDir dir;

private:
    int m_scripts = 0;
};

TEST_F(ChildSaveChooserTest, TheRequestGoesOnStandardInputWithThePalette) {
    QPalette palette;
    palette.setColor(QPalette::Window, QColor(0x32, 0x32, 0x32));
    palette.setColor(QPalette::Disabled, QPalette::Text, QColor(255, 255, 255, 140));
    // The application palette is global to the process, so it is put back right after open(). The
    // checks at the end hold only if the chooser has read it by then.
    const QPalette before = QGuiApplication::palette();
    QGuiApplication::setPalette(palette);
    const QString copy = dir.filePath("request");
    // The script exits with status 3 if it gets any argument, copies the first input line to a
    // file, then prints the answer: selected 2, 0 for unchecked, and a path that holds a newline.
    // The output has no newline at its end, which would count as part of the path.
    ChildSaveChooser chooser(script(("[ $# -eq 0 ] || exit 3\nhead -n 1 > '" + copy.toStdString() +
                                     "'\nprintf 'shown\\nchosen\\n2\\n0\\n/tmp/a\\nb.pdf'")
                                        .c_str()));
    QSignalSpy chosen(&chooser, &SaveChooser::chosen);
    QSignalSpy failed(&chooser, &SaveChooser::failed);
    const SaveRequest request = test::exportRequest(dir.path());
    chooser.open(request);
    QGuiApplication::setPalette(before);
    // value(0) gives an empty default where no failure was recorded, so the message is also valid
    // after a plain timeout.
    ASSERT_TRUE(chosen.wait(10'000)) << failed.value(0).value(0).toString().toStdString();
    const auto choice = chosen.at(0).at(0).value<SaveChoice>();
    EXPECT_EQ(choice.path, "/tmp/a\nb.pdf"); // the rest of the output, newline and all
    EXPECT_EQ(choice.selected, 2);
    EXPECT_FALSE(choice.checked);
    EXPECT_FALSE(chooser.isOpen());

    QFile line(copy);
    ASSERT_TRUE(line.open(QIODevice::ReadOnly));
    // head copies the newline that ends the request, and chopped(1) takes it off before decoding.
    auto decoded = SaveRequestMessage::decode(line.readAll().chopped(1));
    ASSERT_TRUE(std::holds_alternative<SaveRequestMessage::DialogRequest>(decoded))
        << std::get<QString>(decoded).toStdString();
    const auto& [got, colours] = std::get<SaveRequestMessage::DialogRequest>(decoded);
    EXPECT_EQ(got.title, request.title);
    EXPECT_EQ(got.names, request.names);
    EXPECT_EQ(got.choices, request.choices);
    EXPECT_EQ(got.selected, 1);
    EXPECT_TRUE(got.checked);
    EXPECT_EQ(colours.color(QPalette::Active, QPalette::Window), QColor(0x32, 0x32, 0x32));
    EXPECT_EQ(colours.color(QPalette::Disabled, QPalette::Text), QColor(255, 255, 255, 140));
}

TEST_F(ChildSaveChooserTest, ACancelIsTheChildsWordOrTheEndAskedFor) {
    // The third child ignores SIGTERM, which stays ignored across exec, and never reads its input,
    // so neither the end of input nor a polite stop ends it. Its 60 s sleep outlasts the 10 s wait
    // below, so the cancel has to come without its help.
    const struct {
        const char* name;
        const char* child;
        bool close; // this side ends the dialog
    } cases[] = {
        {"the user cancelled", "printf 'shown\\ncancelled\\n'; exit 1", false},
        {"input ended", "printf 'shown\\n'; cat > /dev/null; printf 'cancelled\\n'; exit 1", true},
        {"killed after the close", "trap '' TERM; printf 'shown\\n'; exec sleep 60", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ChildSaveChooser chooser(script(c.child));
        QSignalSpy shown(&chooser, &ChildSaveChooser::shown);
        QSignalSpy cancelled(&chooser, &SaveChooser::cancelled);
        QSignalSpy failed(&chooser, &SaveChooser::failed);
        chooser.open(test::exportRequest(dir.path()));
        ASSERT_TRUE(shown.wait(10'000));
        if (c.close) {
            chooser.close();
        }
        // wait() sees only signals sent after it starts, so one that came during close() is looked
        // for first.
        ASSERT_TRUE(cancelled.count() == 1 || cancelled.wait(10'000));
        EXPECT_EQ(failed.count(), 0);
        EXPECT_FALSE(chooser.isOpen());
    }
}

TEST_F(ChildSaveChooserTest, AChildThatEndsWithoutAnAnswerHasFailed) {
    // No child here gives a usable answer, and the cause tells how it ended: by exit status or by
    // a signal, with words from its error output if there were any. In the unreadable answer,
    // "first" stands where a number belongs.
    const struct {
        const char* name;
        const char* child;
        const char* cause;
    } cases[] = {
        {"usage error",
         "echo 'qt.qpa.xcb: something' >&2\necho 'skelvane-save-dialog: bad request' >&2\nexit 2",
         "The save dialog ended with exit status 2. It said: skelvane-save-dialog: bad request"},
        {"crash", "printf 'shown\\n'; kill -SEGV $$", "The save dialog stopped unexpectedly."},
        {"crash with words", "printf 'no display' >&2; kill -ABRT $$",
         "The save dialog stopped unexpectedly. It said: no display"},
        {"answer unreadable", "printf 'shown\\nchosen\\nfirst\\n1\\n/tmp/r.pdf'",
         "The save dialog's answer could not be read."},
        {"never shown", "exit 1", "The save dialog ended with exit status 1."},
        {"cancelled but never shown", "printf 'cancelled\\n'; exit 1",
         "The save dialog did not appear."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ChildSaveChooser chooser(script(c.child));
        QSignalSpy cancelled(&chooser, &SaveChooser::cancelled);
        QSignalSpy failed(&chooser, &SaveChooser::failed);
        chooser.open(test::exportRequest(dir.path()));
        ASSERT_TRUE(failed.wait(10'000));
        EXPECT_EQ(failed.at(0).at(0).toString().toStdString(), c.cause);
        EXPECT_EQ(cancelled.count(), 0);
        EXPECT_FALSE(chooser.isOpen());
    }
}

TEST_F(ChildSaveChooserTest, AChildThatCannotStartHasFailed) {
    ChildSaveChooser chooser(dir.filePath("missing"));
    QSignalSpy failed(&chooser, &SaveChooser::failed);
    chooser.open(test::exportRequest(dir.path()));
    // A failed start may be reported inside open() itself, before wait() could see it.
    ASSERT_TRUE(failed.count() == 1 || failed.wait(10'000));
    EXPECT_TRUE(failed.at(0).at(0).toString().startsWith("The save dialog could not be started: "))
        << failed.at(0).at(0).toString().toStdString();
    EXPECT_FALSE(chooser.isOpen());
    // The next dialog is asked for afresh.
    chooser.open(test::exportRequest(dir.path()));
    ASSERT_TRUE(failed.count() == 2 || failed.wait(10'000));
}

} // namespace
} // namespace skelvane
