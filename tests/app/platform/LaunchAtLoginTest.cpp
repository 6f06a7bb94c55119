#include "platform/LaunchAtLogin.h"

#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace skelvane {
namespace {

// The switch writes and removes the entry, and shows whether it is there.
TEST(LaunchAtLoginTest, SwitchWritesAndRemovesTheEntry) {
    QTemporaryDir home;
    AppPaths paths;
    paths.configHome = home.path().toStdString() + "/config";
    const QString entry = LaunchAtLogin::entryPath(paths);
    EXPECT_EQ(entry, home.path() + "/config/autostart/skelvane.desktop");

    LaunchAtLogin login(entry, QStringLiteral("/opt/skelvane/bin/skelvane"));
    QSignalSpy changed(&login, &LaunchAtLogin::enabledChanged);
    EXPECT_FALSE(login.enabled());
    login.setEnabled(true);
    EXPECT_TRUE(login.enabled());
    QFile file(entry);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().contains("\nExec=\"/opt/skelvane/bin/skelvane\"\n"));
    login.setEnabled(false);
    EXPECT_FALSE(login.enabled());
    EXPECT_EQ(changed.count(), 2);
}

// A program path with characters the entry format reserves still names that one program, and
// the entry stays valid.
TEST(LaunchAtLoginTest, ReservedCharactersInThePath) {
    const QByteArray text =
        LaunchAtLogin::entryText(QStringLiteral("/home/a b/\"q\"$x\\y%z/skelvane"));
    EXPECT_TRUE(text.contains("\nExec=\"/home/a b/\\\\\"q\\\\\"\\\\$x\\\\\\\\y%%z/skelvane\"\n"))
        << text.toStdString();

    const QString validator =
        QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate"));
    if (validator.isEmpty()) {
        GTEST_SKIP() << "desktop-file-validate is not installed";
    }
    QTemporaryDir folder;
    QFile file(folder.filePath(QStringLiteral("skelvane.desktop")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
    file.close();
    QProcess validate;
    validate.start(validator, {file.fileName()});
    ASSERT_TRUE(validate.waitForFinished(10000));
    EXPECT_EQ(validate.exitCode(), 0) << validate.readAllStandardOutput().toStdString();
}

// An entry that cannot be written leaves the switch off, and says so to whoever shows it.
TEST(LaunchAtLoginTest, UnwritableFolderLeavesItOff) {
    QTemporaryDir home;
    // A file where the autostart folder should be: no folder can be made there, even as root.
    QFile blocker(home.filePath(QStringLiteral("autostart")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    LaunchAtLogin login(home.filePath(QStringLiteral("autostart/skelvane.desktop")),
                        QStringLiteral("/usr/bin/skelvane"));
    QSignalSpy changed(&login, &LaunchAtLogin::enabledChanged);
    login.setEnabled(true);
    EXPECT_FALSE(login.enabled());
    EXPECT_EQ(changed.count(), 1);
}

} // namespace
} // namespace skelvane
