#include "platform/SingleInstance.h"

#include "FakeRunningCopy.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <iostream>
#include <memory>
#include <sstream>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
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

    // A later copy sends from another thread, as from another process, while this thread's event
    // loop lets the running copy read and answer. Returns the first send's error, or "".
    std::string sendFromALaterCopy(const std::vector<QByteArray>& messages) const {
        std::string error;
        std::atomic<bool> done = false;
        std::thread sender([&] {
            SingleInstance later(socketPath());
            if (later.tryBecomePrimary()) {
                error = "the later copy became the primary copy";
            }
            for (const QByteArray& message : messages) {
                if (error.empty() && !later.send(message)) {
                    error = later.sendError();
                }
            }
            done = true;
        });
        // send() ends by itself, within its limits.
        EXPECT_TRUE(QTest::qWaitFor([&] { return done.load(); }, 30'000));
        sender.join();
        return error;
    }

    QTemporaryDir dir;
};

TEST_F(SingleInstanceTest, SecondCopyIsRefusedAndItsMessagesReachTheFirst) {
    SingleInstance first(socketPath());
    ASSERT_TRUE(first.tryBecomePrimary());
    QSignalSpy received(&first, &SingleInstance::messageReceived);

    EXPECT_EQ(sendFromALaterCopy({"skelvane://show", "skelvane://settings/monitoring", ""}), "");

    while (received.size() < 3) {
        ASSERT_TRUE(received.wait(5000));
    }
    EXPECT_EQ(received.at(0).at(0).toByteArray(), "skelvane://show");
    EXPECT_EQ(received.at(1).at(0).toByteArray(), "skelvane://settings/monitoring");
    EXPECT_EQ(received.at(2).at(0).toByteArray(), "");
}

TEST_F(SingleInstanceTest, LargeMessagesArriveWholeAndOversizeOnesSayWhy) {
    SingleInstance first(socketPath());
    ASSERT_TRUE(first.tryBecomePrimary());
    QSignalSpy received(&first, &SingleInstance::messageReceived);
    SingleInstance second(socketPath());
    ASSERT_FALSE(second.tryBecomePrimary());
    EXPECT_FALSE(second.send(QByteArray(SingleInstance::maxMessageBytes + 1, 'x')));
    EXPECT_NE(second.sendError().find("over the limit"), std::string::npos) << second.sendError();
    // From another thread, as from another process: the copy reads while it is written.
    const QByteArray large(1024 * 1024, 'u');
    std::atomic<bool> sent = false;
    std::thread sender([&] {
        SingleInstance third(socketPath());
        if (!third.tryBecomePrimary()) {
            sent = third.send(large);
        }
    });
    const bool arrived = received.wait(10000);
    sender.join();
    EXPECT_TRUE(sent);
    ASSERT_TRUE(arrived);
    EXPECT_EQ(received.at(0).at(0).toByteArray(), large);
}

// Idle, half-sent and surplus connections are closed, so they can neither exhaust descriptors
// nor hold memory, and a later copy still gets through afterwards.
TEST_F(SingleInstanceTest, IdleHalfSentAndSurplusConnectionsAreClosed) {
    SingleInstance first(socketPath(), std::chrono::milliseconds(300));
    ASSERT_TRUE(first.tryBecomePrimary());
    QSignalSpy received(&first, &SingleInstance::messageReceived);
    std::vector<std::unique_ptr<QLocalSocket>> peers;
    std::vector<std::unique_ptr<QSignalSpy>> closed;
    for (int i = 0; i <= SingleInstance::maxConnections; ++i) {
        peers.push_back(std::make_unique<QLocalSocket>());
        closed.push_back(
            std::make_unique<QSignalSpy>(peers.back().get(), &QLocalSocket::disconnected));
        peers.back()->connectToServer(socketPath());
        ASSERT_TRUE(peers.back()->waitForConnected(5000));
        QCoreApplication::processEvents(); // the copy accepts it
    }
    // Half a frame: the length of a small message, then only part of it.
    peers[0]->write(QByteArray("\0\0\0\x20half", 8));
    peers[0]->flush();
    // The one over the limit goes at once; the others once their time is up.
    ASSERT_TRUE(closed.back()->wait(200));
    for (std::size_t i = 0; i + 1 < peers.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(closed[i]->size() > 0 || closed[i]->wait(5000));
    }
    EXPECT_EQ(received.size(), 0);

    EXPECT_EQ(sendFromALaterCopy({"skelvane://show"}), "");
    ASSERT_TRUE(received.size() == 1 || received.wait(5000));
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

// A running copy that closes the connection at once, as it does while it serves its limit of
// other copies: the later copy tries once more after a moment, and when that fails too it says
// that the running copy is busy and to try again.
TEST_F(SingleInstanceTest, ABusyRunningCopyIsTriedOnceMore) {
    test::FakeRunningCopy running(socketPath());
    // Refuses one connection, then takes the message of the next and answers it.
    QByteArray frame(8, '\0');
    std::thread busy([&] {
        running.refuseOne();
        // None comes when the later copy took the refused connection for a taker.
        pollfd next{running.server(), POLLIN, 0};
        if (poll(&next, 1, 10'000) != 1) {
            return;
        }
        const int taken = accept4(running.server(), nullptr, nullptr, SOCK_CLOEXEC);
        if (taken >= 0 && recv(taken, frame.data(), 8, MSG_WAITALL) == 8) {
            send(taken, "\x06", 1, MSG_NOSIGNAL);
        }
        close(taken);
    });
    SingleInstance later(socketPath());
    ASSERT_FALSE(later.tryBecomePrimary());
    const bool sent = later.send("show");
    busy.join();
    EXPECT_TRUE(sent) << later.sendError();
    EXPECT_EQ(frame, QByteArray("\0\0\0\x04show", 8));

    SingleInstance another(socketPath());
    ASSERT_FALSE(another.tryBecomePrimary());
    running.refuseOne();
    running.stopListening(); // and no room later either
    EXPECT_FALSE(another.send("show"));
    EXPECT_EQ(another.sendError(), "the running copy is busy and did not take the message "
                                   "(QLocalSocket: Remote closed); try again in a moment");
}

// A message written but not taken is not passed on, and the later copy says so: the running
// copy closed the connection unread as it served its limit of others (held open here by another
// process of the user), or it never answered.
TEST_F(SingleInstanceTest, AMessageTheRunningCopyDidNotTakeIsAFailure) {
    {
        SingleInstance first(socketPath(), std::chrono::minutes(1));
        ASSERT_TRUE(first.tryBecomePrimary());
        QSignalSpy received(&first, &SingleInstance::messageReceived);
        std::vector<std::unique_ptr<QLocalSocket>> held;
        for (int i = 0; i < SingleInstance::maxConnections; ++i) {
            held.push_back(std::make_unique<QLocalSocket>());
            held.back()->connectToServer(socketPath());
            ASSERT_TRUE(held.back()->waitForConnected(5000));
        }
        const std::string error = sendFromALaterCopy({"skelvane://settings"});
        EXPECT_EQ(error.rfind("the running copy is busy and did not take the message (", 0), 0)
            << error;
        EXPECT_EQ(received.size(), 0);
    }

    const test::FakeRunningCopy silent(socketPath());
    SingleInstance later(socketPath());
    ASSERT_FALSE(later.tryBecomePrimary());
    EXPECT_FALSE(later.send("skelvane://settings"));
    EXPECT_EQ(later.sendError(), "the running copy did not answer within 5 s");
    EXPECT_TRUE(later.sendUnanswered()) << "it may still take the message";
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

// Without a runtime folder the socket lives in the user's own state folder, never in a shared
// place another user could take first; the folder is made, or made private, for this user alone.
TEST(SingleInstanceSocketTest, SocketLivesInTheRuntimeFolderOrAUserOnlyFolderInTheHome) {
    AppPaths paths;
    paths.runtimeDir = "/run/user/1000";
    EXPECT_EQ(SingleInstance::socketPath(paths), "/run/user/1000/skelvane.sock");

    QTemporaryDir home;
    paths.runtimeDir.reset();
    paths.stateHome = home.filePath(QStringLiteral(".local/state")).toStdString();
    const std::string folder = paths.stateHome + "/Skelvane";
    const auto mode = [&folder] {
        struct stat info {};
        EXPECT_EQ(lstat(folder.c_str(), &info), 0);
        return info.st_mode & 0777;
    };
    EXPECT_EQ(SingleInstance::socketPath(paths).toStdString(), folder + "/skelvane.sock");
    EXPECT_EQ(mode(), 0700u);
    ASSERT_EQ(chmod(folder.c_str(), 0755), 0);
    SingleInstance::socketPath(paths);
    EXPECT_EQ(mode(), 0700u);

    // It works as the place for the one copy.
    SingleInstance first(SingleInstance::socketPath(paths));
    EXPECT_TRUE(first.tryBecomePrimary());
    EXPECT_EQ(first.listeningPath().toStdString(), folder + "/skelvane.sock");
}

// A socket folder others may enter (its socket could be taken over), or a folder where the
// socket belongs: the copy still runs, listening in a private folder, and says so once.
TEST_F(SingleInstanceTest, UnusableSocketPlaceMovesToAPrivateFolder) {
    const QString shared = dir.filePath(QStringLiteral("shared"));
    ASSERT_TRUE(QDir().mkdir(shared));
    ASSERT_EQ(chmod(QFile::encodeName(shared).constData(), 0755), 0);
    const struct {
        const char* name;
        QString path;
    } cases[] = {
        {"folder others may enter", shared + QStringLiteral("/skelvane.sock")},
        {"folder at the socket's path", socketPath()},
    };
    ASSERT_TRUE(QDir().mkdir(socketPath()));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::ostringstream notices;
        auto* const earlier = std::cerr.rdbuf(notices.rdbuf());
        std::string privateFolder;
        {
            SingleInstance first(c.path);
            const bool primary = first.tryBecomePrimary();
            std::cerr.rdbuf(earlier);
            ASSERT_TRUE(primary);
            privateFolder = QFileInfo(first.listeningPath()).path().toStdString();
            EXPECT_NE(first.listeningPath(), c.path);
            struct stat info {};
            ASSERT_EQ(lstat(privateFolder.c_str(), &info), 0);
            EXPECT_EQ(info.st_mode & 0777, 0700u);

            QSignalSpy received(&first, &SingleInstance::messageReceived);
            QLocalSocket other;
            other.connectToServer(first.listeningPath());
            ASSERT_TRUE(other.waitForConnected(5000));
            other.write(QByteArray("\0\0\0\x04show", 8));
            ASSERT_TRUE(received.wait(5000));
            EXPECT_EQ(received.at(0).at(0).toByteArray(), "show");
        }
        const std::string text = notices.str();
        EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << text;
        EXPECT_NE(text.find(privateFolder), std::string::npos) << text;
        EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(privateFolder)));
    }
    EXPECT_TRUE(QFileInfo(socketPath()).isDir());
}

} // namespace
} // namespace skelvane
