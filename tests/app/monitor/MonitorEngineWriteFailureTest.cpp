#include "EngineRig.h"
#include "monitor/MonitorEngine.h"
#include "store/LogStore.h"

#include <QThread>
#include <QVariant>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <sched.h>
#include <string>
#include <sys/mount.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace skelvane {
namespace {

namespace fs = std::filesystem;

// A 2 MiB tmpfs that only the thread which mounted it sees (a mount namespace of its own, gone
// with the thread), so the test can fill the disk under the log and empty it again.
class TinyDisk {
public:
    explicit TinyDisk(fs::path folder) : m_folder(std::move(folder)) {}

    // On the thread that will use the disk: why it cannot be mounted, or empty.
    std::string mount() const {
        if (::unshare(CLONE_NEWNS) != 0 ||
            ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount("tmpfs", m_folder.c_str(), "tmpfs", 0, "size=2m") != 0) {
            return std::string("cannot mount a tmpfs in a mount namespace: ") +
                   std::strerror(errno);
        }
        return {};
    }

    const fs::path& folder() const { return m_folder; }

    // Writes a file until no byte fits any more.
    void fill() const {
        const int fd = ::open(filler().c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        ASSERT_GE(fd, 0);
        const std::string block(4096, 'x');
        for (const std::size_t size : {block.size(), std::size_t{1}}) {
            while (::write(fd, block.data(), size) > 0) {
            }
        }
        const int error = errno;
        ::close(fd);
        ASSERT_EQ(error, ENOSPC);
    }

    void empty() const { fs::remove(filler()); }

private:
    fs::path filler() const { return m_folder / "filler"; }

    fs::path m_folder;
};

class MonitorEngineWriteFailureTest : public testing::Test {
protected:
    void SetUp() override {
        if (::geteuid() != 0) {
            GTEST_SKIP() << "needs root to mount a tmpfs";
        }
        char folder[] = "/tmp/skelvane-disk-XXXXXX";
        ASSERT_NE(::mkdtemp(folder), nullptr);
        disk = std::make_unique<TinyDisk>(folder);
    }

    // The mount point is empty again once the thread is gone.
    void TearDown() override {
        if (disk) {
            fs::remove(disk->folder());
        }
    }

    // Runs `body` on a thread of its own with the disk mounted; skips when it cannot be.
    template <typename Body> void onTinyDisk(Body body) {
        std::string unavailable;
        std::exception_ptr failure;
        std::unique_ptr<QThread> thread(QThread::create([&] {
            unavailable = disk->mount();
            if (!unavailable.empty()) {
                return;
            }
            try {
                body();
            } catch (...) {
                failure = std::current_exception();
            }
        }));
        thread->start();
        thread->wait();
        if (failure) {
            std::rethrow_exception(failure);
        }
        if (!unavailable.empty()) {
            GTEST_SKIP() << unavailable;
        }
    }

    std::unique_ptr<TinyDisk> disk;
};

// An engine on a log file, with a prober that fails while `failing` is set.
struct Engine : EngineRig {
    explicit Engine(const fs::path& file) : store(file) {
        engine = makeEngine(store);
        QObject::connect(engine.get(), &MonitorEngine::logWritesFailingChanged,
                         [this](bool failing) { changes.push_back(failing); });
        QObject::connect(engine.get(), &MonitorEngine::incidentClosed,
                         [this](const Incident&, bool stored) { closedStored.push_back(stored); });
        engine->start();
        turn();
    }

    // Fails until an outage is open.
    void breakDown() {
        failing = true;
        for (int i = 0; i < 5 && !engine->openIncident(); ++i) {
            turn();
        }
        ASSERT_TRUE(engine->openIncident());
    }

    // Answers until the outage has closed.
    void recover() {
        failing = false;
        for (int i = 0; i < 10 && engine->openIncident(); ++i) {
            turn();
        }
        ASSERT_FALSE(engine->openIncident());
    }

    LogStore store;
    std::unique_ptr<MonitorEngine> engine;
    std::vector<bool> changes;
    std::vector<bool> closedStored;
};

TEST_F(MonitorEngineWriteFailureTest, FailingWritesAreShownWhileTheyLast) {
    onTinyDisk([&] {
        Engine e(disk->folder() / "log.sqlite");
        EXPECT_FALSE(e.engine->logWritesFailing());

        disk->fill();
        e.turn();
        EXPECT_TRUE(e.engine->logWritesFailing());
        e.turn();
        EXPECT_EQ(e.changes, std::vector<bool>{true}) << "announced once, not per write";

        disk->empty();
        e.turn();
        EXPECT_FALSE(e.engine->logWritesFailing());
        EXPECT_EQ(e.changes, (std::vector<bool>{true, false}));
        EXPECT_EQ(e.engine->property("logWritesFailing"), false);
    });
}

TEST_F(MonitorEngineWriteFailureTest, AClosedOutageIsStoredOnlyWhenItsRowWasWritten) {
    struct Case {
        const char* name;
        bool fullWhenOpened;
        bool fullWhileOpen;
        bool fullWhenClosed;
        bool stored;
    };
    const Case cases[] = {
        {"written throughout", false, false, false, true},
        {"insert failed", true, false, false, false},
        // The closing update rewrites the whole row.
        {"an update failed while open, the closing one written", false, true, false, true},
        {"closing update failed", false, false, true, false},
    };
    onTinyDisk([&] {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            const fs::path folder = disk->folder() / "case";
            fs::create_directory(folder);
            {
                Engine e(folder / "log.sqlite");
                if (c.fullWhenOpened) {
                    disk->fill();
                }
                e.breakDown();
                if (c.fullWhileOpen) {
                    disk->fill();
                    e.turn();
                    EXPECT_TRUE(e.engine->logWritesFailing());
                }
                disk->empty();
                e.turn();
                if (c.fullWhenClosed) {
                    disk->fill();
                }
                e.recover();
                disk->empty();
                EXPECT_EQ(e.closedStored, std::vector<bool>{c.stored});
            }
            fs::remove_all(folder);
        }
    });
}

} // namespace
} // namespace skelvane
