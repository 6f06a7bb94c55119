#include "platform/SingleInstance.h"

#include <QLocalSocket>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace skelvane {
namespace {

class SingleInstanceTest : public testing::Test {
protected:
    QString socketPath() const { return dir.filePath(QStringLiteral("skelvane.sock")); }

    QTemporaryDir dir;
};

TEST_F(SingleInstanceTest, SecondCopyIsRefusedAndItsMessagesReachTheFirst) {
    SingleInstance first(socketPath());
    ASSERT_TRUE(first.tryBecomePrimary());
    QSignalSpy received(&first, &SingleInstance::messageReceived);

    SingleInstance second(socketPath());
    EXPECT_FALSE(second.tryBecomePrimary());
    EXPECT_TRUE(second.send("skelvane://show"));
    EXPECT_TRUE(second.send("skelvane://settings/monitoring"));
    EXPECT_TRUE(second.send(""));

    while (received.size() < 3) {
        ASSERT_TRUE(received.wait(5000));
    }
    EXPECT_EQ(received.at(0).at(0).toByteArray(), "skelvane://show");
    EXPECT_EQ(received.at(1).at(0).toByteArray(), "skelvane://settings/monitoring");
    EXPECT_EQ(received.at(2).at(0).toByteArray(), "");
}

TEST_F(SingleInstanceTest, OversizeMessageIsNotSent) {
    SingleInstance first(socketPath());
    ASSERT_TRUE(first.tryBecomePrimary());
    SingleInstance second(socketPath());
    ASSERT_FALSE(second.tryBecomePrimary());
    EXPECT_FALSE(second.send(QByteArray(SingleInstance::maxMessageBytes + 1, 'x')));
    EXPECT_TRUE(second.send(QByteArray(SingleInstance::maxMessageBytes, 'x')));
}

TEST_F(SingleInstanceTest, PrimaryCannotSend) {
    SingleInstance first(socketPath());
    ASSERT_TRUE(first.tryBecomePrimary());
    EXPECT_FALSE(first.send("hello"));
}

TEST_F(SingleInstanceTest, SocketFileIsUserOnly) {
    SingleInstance first(socketPath());
    ASSERT_TRUE(first.tryBecomePrimary());
    struct stat info {};
    ASSERT_EQ(stat(QFile::encodeName(socketPath()).constData(), &info), 0);
    EXPECT_TRUE(S_ISSOCK(info.st_mode));
    EXPECT_EQ(info.st_mode & 077, 0u) << std::oct << info.st_mode;
}

TEST_F(SingleInstanceTest, StaleSocketFileOfACrashedCopyDoesNotBlock) {
    // A socket file with nobody listening, as a killed copy leaves it.
    const QByteArray path = QFile::encodeName(socketPath());
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.constData(), sizeof address.sun_path - 1);
    ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    close(fd);
    ASSERT_TRUE(QFile::exists(socketPath()));

    SingleInstance first(socketPath());
    EXPECT_TRUE(first.tryBecomePrimary());
    SingleInstance second(socketPath());
    EXPECT_FALSE(second.tryBecomePrimary());
}

TEST_F(SingleInstanceTest, NextCopyBecomesPrimaryWhenTheFirstHasGone) {
    {
        SingleInstance first(socketPath());
        ASSERT_TRUE(first.tryBecomePrimary());
    }
    EXPECT_FALSE(QFile::exists(socketPath()));
    SingleInstance next(socketPath());
    EXPECT_TRUE(next.tryBecomePrimary());
}

TEST_F(SingleInstanceTest, LockHeldButNobodyAnswersIsAnError) {
    const int lockFd = open(QFile::encodeName(socketPath() + ".lock").constData(),
                            O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(lockFd, 0);
    ASSERT_EQ(flock(lockFd, LOCK_EX | LOCK_NB), 0);
    SingleInstance copy(socketPath());
    EXPECT_THROW(copy.tryBecomePrimary(), SingleInstanceError);
    close(lockFd);
}

TEST_F(SingleInstanceTest, ConnectionAnnouncingAnOversizeMessageIsClosed) {
    SingleInstance first(socketPath());
    ASSERT_TRUE(first.tryBecomePrimary());
    QSignalSpy received(&first, &SingleInstance::messageReceived);
    QLocalSocket raw;
    raw.connectToServer(socketPath());
    ASSERT_TRUE(raw.waitForConnected(5000));
    QSignalSpy closed(&raw, &QLocalSocket::disconnected);
    raw.write(QByteArray("\xff\xff\xff\xffjunk", 8));
    ASSERT_TRUE(closed.wait(5000));
    EXPECT_EQ(received.size(), 0);
}

TEST(SingleInstanceSocketTest, SocketLivesInTheRuntimeFolderOrAUserOnlyFolderInTmp) {
    AppPaths paths;
    paths.runtimeDir = "/run/user/1000";
    EXPECT_EQ(SingleInstance::socketPath(paths), "/run/user/1000/skelvane.sock");

    paths.runtimeDir.reset();
    const std::string fallback = "/tmp/skelvane-runtime-" + std::to_string(getuid());
    EXPECT_EQ(SingleInstance::socketPath(paths).toStdString(), fallback + "/skelvane.sock");
    struct stat info {};
    ASSERT_EQ(lstat(fallback.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);

    // A folder others may enter could have its socket taken over.
    ASSERT_EQ(chmod(fallback.c_str(), 0755), 0);
    EXPECT_THROW(SingleInstance::socketPath(paths), SingleInstanceError);
    chmod(fallback.c_str(), 0700);
}

} // namespace
} // namespace skelvane
