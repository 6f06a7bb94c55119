#include "EngineRig.h"
#include "TinyDisk.h"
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

class MonitorEngineWriteFailureTest : public testing::Test {
protected:
    void SetUp() override { disk = std::make_unique<TinyDisk>(); }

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

    // The log's writes go before the log.
    ~Engine() {
        engine.reset();
        writer.reset();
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

TEST_F(MonitorEngineWriteFailureTest, AClosedOutageWhoseRowsWaitIsAnnouncedAsStored) {
    struct Case {
        const char* name;
        bool fullWhenOpened;
        bool fullWhileOpen;
        bool fullWhenClosed;
        bool stored;
    };
    const Case cases[] = {
        {"written throughout", false, false, false, true},
        // The rows wait in memory and are written once the disk has room again.
        {"insert failed", true, false, false, true},
        // The closing update rewrites the whole row.
        {"an update failed while open, the closing one written", false, true, false, true},
        // Its rows wait for the log, and reach it.
        {"closing update failed", false, false, true, true},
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
                // Nothing was given up: the next cycle writes what still waited.
                e.turn();
                EXPECT_EQ(e.store.incidents(TimeSpan(0, e.now + 1)).size(), 1u);
            }
            fs::remove_all(folder);
        }
    });
}

} // namespace
} // namespace skelvane
