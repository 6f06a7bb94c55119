#include "store/LogWriter.h"
#include "DiskShim.h"
#include "SampleUnits.h"
#include "TempFolder.h"
#include "records/SampleRollup.h"
#include "store/LogStore.h"
#include "store/RollUpSchedule.h"
#include "store/SqliteDatabase.h"
#include "store/StoreTexts.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <iostream>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace skelvane {
namespace {

using namespace std::chrono_literals;

constexpr Instant day = 86'400;
const TimeSpan all(0, 1e10);

// Waits for what was posted so far and delivers the outcomes.
void settle(LogWriter& writer) {
    ASSERT_TRUE(writer.finish(30s)) << "the log's writes hang";
    QCoreApplication::sendPostedEvents();
}

std::vector<Instant> times(const LogStore& store) {
    std::vector<Instant> found;
    for (const StoredSample& sample : store.samples(all)) {
        found.push_back(sample.time);
    }
    return found;
}

// A program that quits as the tray program does while a write hangs on the disk for a minute.
TEST(LogWriterTest, QuitEndsTheProcessWithinItsLimitWhileTheDiskHangs) {
    TempFolder folder;
    QProcess quitter;
    quitter.setProgram(QStringLiteral(LOG_WRITER_QUIT));
    quitter.setArguments(
        {QString::fromStdString(folder.path().string()), QStringLiteral("stalled")});
    quitter.start();
    ASSERT_TRUE(quitter.waitForStarted(10'000));
    // Timed from the quit on: the set-up before it may be slow on a loaded machine.
    QByteArray out;
    while (!out.contains("quitting\n") && quitter.waitForReadyRead(20'000)) {
        out += quitter.readAllStandardOutput();
    }
    ASSERT_TRUE(out.contains("quitting\n")) << quitter.readAllStandardError().toStdString();
    QElapsedTimer quitting;
    quitting.start();
    ASSERT_TRUE(quitter.waitForFinished(90'000));
    const auto took = std::chrono::milliseconds(quitting.elapsed());
    std::cout << "quit took " << took.count() << " ms\n";
    EXPECT_LT(took, LogWriter::quitLimit + 5s) << "one wait of the limit, then the end";
    EXPECT_GT(took, LogWriter::quitLimit - 1s) << "the last rows were waited for";
    EXPECT_EQ(quitter.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(quitter.exitCode(), 1) << "the rows given up are a failure";
    EXPECT_TRUE(quitter.readAllStandardError().contains("are given up"));

    // What was committed before the stall stays; the unit queued behind it is gone.
    LogStore store(folder / "log.sqlite");
    const std::vector<Instant> kept = times(store);
    ASSERT_FALSE(kept.empty());
    EXPECT_EQ(kept.front(), 1);
    EXPECT_NE(kept.back(), 3);
}

// Quitting while another program holds the log: the units the store keeps in memory are lost,
// and the process says how many and fails, as when the disk hangs.
TEST(LogWriterTest, QuitWithRowsTheLogDidNotTakeFails) {
    TempFolder folder;
    QProcess quitter;
    quitter.start(QStringLiteral(LOG_WRITER_QUIT),
                  {QString::fromStdString(folder.path().string()), QStringLiteral("held")});
    ASSERT_TRUE(quitter.waitForFinished(90'000));
    EXPECT_EQ(quitter.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(quitter.exitCode(), 1) << "the rows given up are a failure";
    EXPECT_TRUE(quitter.readAllStandardError().contains(
        "the log did not take the last rows at quit; 2 units of rows not written are given up"));
    LogStore store(folder / "log.sqlite");
    EXPECT_EQ(times(store), std::vector<Instant>{1});
}

// Quit says each part it gave up, one line each whatever became of the others, and nothing for a
// part that finished; any part given up fails the process.
TEST(LogWriterTest, QuitSaysEachPartItGaveUpAndNoOther) {
    const std::vector<std::string> lines{
        "log writer: the log took too long at quit",
        "log writer: the log did not take the last rows at quit",
        "log reader: a read not answered at quit",
        "settings: a change not written at quit",
    };
    const std::string& log = lines[0];
    const std::string& unwritten = lines[1];
    const std::string& reads = lines[2];
    const std::string& settings = lines[3];
    struct Case {
        QStringList heldUp;
        std::vector<std::string> said;
    };
    const std::vector<Case> cases{
        {{}, {}},
        {{"stalled"}, {log}},
        {{"reads"}, {reads}},
        {{"settings"}, {settings}},
        {{"reads", "settings"}, {reads, settings}},
        {{"stalled", "settings"}, {log, settings}},
        {{"stalled", "reads", "settings"}, {log, reads, settings}},
        {{"held", "settings"}, {unwritten, settings}},
    };
    // All at once: each that gives up something waits for quit's whole limit.
    std::vector<std::unique_ptr<TempFolder>> folders;
    std::vector<std::unique_ptr<QProcess>> quitters;
    for (const Case& c : cases) {
        folders.push_back(std::make_unique<TempFolder>());
        quitters.push_back(std::make_unique<QProcess>());
        quitters.back()->start(
            QStringLiteral(LOG_WRITER_QUIT),
            QStringList{QString::fromStdString(folders.back()->path().string())} + c.heldUp);
    }
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        QProcess& quitter = *quitters[i];
        const std::string name = c.heldUp.join(QLatin1Char(' ')).toStdString();
        ASSERT_TRUE(quitter.waitForFinished(90'000)) << name;
        EXPECT_EQ(quitter.exitStatus(), QProcess::NormalExit) << name;
        EXPECT_EQ(quitter.exitCode(), c.said.empty() ? 0 : 1) << name;
        std::vector<std::string> said;
        for (const QByteArray& line : quitter.readAllStandardError().split('\n')) {
            for (const std::string& known : lines) {
                if (line.contains(known)) {
                    said.push_back(known);
                }
            }
        }
        EXPECT_EQ(said, c.said) << name;
    }
}

TEST(LogWriterTest, QuitWritesTheLastRowsAndStopsALongJobBetweenSteps) {
    TempFolder folder;
    LogStore store(folder / "log.sqlite");
    LogWriter writer(store);
    std::atomic<int> steps = 0;
    writer.runInSteps([&](LogStore&) {
        ++steps;
        std::this_thread::sleep_for(20ms);
        return false;
    });
    writer.post(sampleAt(1));
    QElapsedTimer quitting;
    quitting.start();
    writer.quit();
    EXPECT_LT(quitting.elapsed(), 5'000) << "waited for one step, not the whole job";
    EXPECT_EQ(times(store), std::vector<Instant>{1});
    const int stepsAtQuit = steps;
    std::this_thread::sleep_for(200ms);
    EXPECT_EQ(steps, stepsAtQuit) << "no step after quit";
}

// While a write hangs on the disk, what is posted behind it is held to the limit: the oldest
// queued units are given up at once, and the newest reach the log once the disk answers.
TEST(LogWriterTest, GivesUpTheOldestQueuedUnitsWhileAWriteHangs) {
    TempFolder folder;
    DiskShim disk;
    LogStore store(folder / "log.sqlite");
    constexpr std::size_t limit = 5;
    LogWriter writer(store, limit);
    std::map<std::uint64_t, LogStore::Backlog> outcomes;
    QObject::connect(&writer, &LogWriter::submitted,
                     [&](std::uint64_t ticket, const LogStore::Backlog& backlog) {
                         outcomes[ticket] = backlog;
                     });
    disk.stall();
    writer.post(sampleAt(0));
    ASSERT_TRUE(disk.waitForAHeldSync(10s));

    std::map<std::uint64_t, std::int64_t> keys;
    std::uint64_t last = 0;
    for (int t = 1; t <= 100; ++t) {
        LogWrites unit = sampleAt(t);
        const std::int64_t key = writer.newKey();
        unit.spans.push_back({key, static_cast<Instant>(t)});
        last = writer.post(std::move(unit));
        keys[last] = key;
    }
    QCoreApplication::sendPostedEvents();
    EXPECT_TRUE(disk.holdingASync()) << "all of it while the write hangs";
    ASSERT_EQ(outcomes.size(), 96u) << "the write holds one unit, four more may wait";
    for (const auto& [ticket, backlog] : outcomes) {
        EXPECT_EQ(backlog.givenUp, std::vector<std::int64_t>{keys.at(ticket)});
        EXPECT_EQ(backlog.waiting, limit) << "told while rows are lost";
        EXPECT_FALSE(backlog.errorInWords.empty());
    }
    EXPECT_EQ(outcomes.rbegin()->first, last - 4) << "the oldest went";
    EXPECT_EQ(outcomes.rbegin()->second.dropped, 96u);

    disk.release();
    settle(writer);
    EXPECT_EQ(times(store), (std::vector<Instant>{0, 97, 98, 99, 100}));
    EXPECT_EQ(outcomes.at(last).waiting, 0u);
    EXPECT_EQ(store.spans(all).size(), 4u);
}

// Past the store's limit of units kept in memory (another program holds the log), the oldest go,
// and each is told by its ticket, with why it waited.
TEST(LogWriterTest, UnitsTheStoreGivesUpAreToldByTicket) {
    TempFolder folder;
    LogStore store(folder / "log.sqlite");
    LogWriter writer(store, 2 * LogStore::maxWaiting); // only the store gives up
    std::vector<std::pair<std::uint64_t, std::string>> lost;
    QObject::connect(
        &writer, &LogWriter::unitGivenUp,
        [&](std::uint64_t ticket, const std::string& why) { lost.emplace_back(ticket, why); });
    SqliteDatabase holder = SqliteDatabase::openFile((folder / "log.sqlite").string());
    holder.execute("BEGIN IMMEDIATE");
    std::vector<std::uint64_t> tickets;
    for (std::size_t t = 0; t < LogStore::maxWaiting + 2; ++t) {
        tickets.push_back(writer.post(sampleAt(static_cast<Instant>(t))));
        writer.post({}); // nothing to write: no ticket of its own is kept or given up
    }
    settle(writer);
    EXPECT_EQ(lost, (std::vector<std::pair<std::uint64_t, std::string>>{
                        {tickets[0], StoreTexts::inUse}, {tickets[1], StoreTexts::inUse}}));

    holder.execute("COMMIT");
    writer.post({});
    settle(writer);
    EXPECT_EQ(lost.size(), 2u) << "the rest were written";
    const std::vector<Instant> written = times(store);
    ASSERT_EQ(written.size(), LogStore::maxWaiting);
    EXPECT_EQ(written.front(), 2);
}

// A write that hangs on the disk is told once nothing finished for the limit, and no more once
// the disk answers.
TEST(LogWriterTest, AWriteThatHangsIsToldWhileItLasts) {
    TempFolder folder;
    DiskShim disk;
    LogStore store(folder / "log.sqlite");
    LogWriter writer(store, LogStore::maxWaiting, 200ms);
    QSignalSpy hanging(&writer, &LogWriter::hangingChanged);
    disk.stall();
    writer.post(sampleAt(1));
    ASSERT_TRUE(hanging.wait(10'000));
    EXPECT_EQ(hanging.takeFirst(), QVariantList{true});
    EXPECT_TRUE(writer.hanging());
    EXPECT_TRUE(disk.holdingASync()) << "told while the write still hangs";

    disk.release();
    ASSERT_TRUE(hanging.wait(10'000));
    EXPECT_EQ(hanging.takeFirst(), QVariantList{false});
    EXPECT_FALSE(writer.hanging());
    EXPECT_EQ(times(store), std::vector<Instant>{1});
}

// A job that keeps SQLite at work longer than the limit is slow on a disk that answers, and is
// not said to hang; once it waits outside SQLite (as on a disk that does not answer) it is, until
// SQLite's work steps again.
TEST(LogWriterTest, OnlyAStoreThreadThatMakesNoProgressIsSaidToHang) {
    TempFolder folder;
    LogStore store(folder / "log.sqlite");
    constexpr auto limit = 500ms;
    LogWriter writer(store, LogStore::maxWaiting, limit);
    QSignalSpy hanging(&writer, &LogWriter::hangingChanged);
    std::atomic<bool> working = false;
    std::atomic<bool> pause = false;
    std::atomic<bool> stop = false;
    std::promise<void> gate;
    writer.run([&, resumed = gate.get_future().share()](LogStore&) {
        SqliteDatabase db = SqliteDatabase::openInMemory();
        const auto work = [&](const std::atomic<bool>& until) {
            while (!until) {
                db.queryText("WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n "
                             "WHERE x < 100000) SELECT count(*) FROM n");
            }
        };
        working = true;
        work(pause);
        resumed.wait();
        work(stop);
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return working.load(); }, 10'000));
    // Timers fire in the order they are due: the writer's watch, started before, fires at least
    // twice while SQLite works.
    QTimer::singleShot(3 * limit, [&] { pause = true; });
    ASSERT_TRUE(hanging.wait(10'000));
    EXPECT_TRUE(pause) << "said to hang while SQLite was at work";
    EXPECT_EQ(hanging.takeFirst(), QVariantList{true});

    // The job runs on until told: the flag goes for SQLite's steps alone.
    gate.set_value();
    ASSERT_TRUE(hanging.wait(10'000));
    EXPECT_EQ(hanging.takeFirst(), QVariantList{false});
    stop = true;
    settle(writer);
    EXPECT_TRUE(hanging.isEmpty());
}

// What the watch above relies on: a statement and a copy mark their progress on the thread that
// asked for it, and work on another thread marks nothing there.
TEST(LogWriterTest, SqlitesWorkMarksItsProgressOnItsOwnThread) {
    std::atomic<std::chrono::steady_clock::rep> lastStep = 0;
    SqliteDatabase source = SqliteDatabase::openInMemory();
    // Some thousand pages: a copy of several chunks.
    source.execute("CREATE TABLE t(x); WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 "
                   "FROM n WHERE i < 2000) INSERT INTO t SELECT randomblob(2000) FROM n");
    SqliteDatabase copy = SqliteDatabase::openInMemory();

    SqliteDatabase::markProgressIn(&lastStep);
    std::thread([&] { source.queryText("SELECT count(*) FROM t WHERE length(x) > 0"); }).join();
    EXPECT_EQ(lastStep.load(), 0) << "another thread's work";
    source.backupTo(copy);
    EXPECT_NE(lastStep.load(), 0) << "a copy";
    lastStep = 0;
    EXPECT_EQ(copy.queryText("SELECT count(*) FROM t WHERE length(x) > 0"), "2000");
    EXPECT_NE(lastStep.load(), 0) << "a statement";
    SqliteDatabase::markProgressIn(nullptr);
    lastStep = 0;
    copy.queryText("SELECT count(*) FROM t WHERE length(x) > 0");
    EXPECT_EQ(lastStep.load(), 0) << "no longer marked";
}

// What afterQueued is given, and every copy of what it holds, goes on the owner's thread.
TEST(LogWriterTest, WhatAfterQueuedHoldsGoesOnTheOwnersThread) {
    // Counts each copy that goes on another thread (not one moved from).
    struct Held {
        std::atomic<int>* elsewhere;
        std::thread::id owner;
        Held(std::atomic<int>& count, std::thread::id thread) : elsewhere(&count), owner(thread) {}
        Held(const Held&) = default;
        Held(Held&& other) noexcept
            : elsewhere(std::exchange(other.elsewhere, nullptr)), owner(other.owner) {}
        Held& operator=(const Held&) = delete;
        Held& operator=(Held&&) = delete;
        ~Held() {
            if (elsewhere && std::this_thread::get_id() != owner) {
                ++*elsewhere;
            }
        }
    };
    TempFolder folder;
    LogStore store(folder / "log.sqlite");
    LogWriter writer(store);
    constexpr int calls = 100;
    std::atomic<int> elsewhere = 0;
    int ran = 0;
    for (int i = 0; i < calls; ++i) {
        writer.afterQueued([&ran, held = Held(elsewhere, std::this_thread::get_id())] { ++ran; });
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return ran == calls; }, 30'000));
    // Jobs run one after another: once this one ran, the store thread let go of the others.
    writer.run([](LogStore&) {});
    ASSERT_TRUE(writer.finish(30s));
    EXPECT_EQ(elsewhere.load(), 0);
}

// A cycle's unit posted while a long roll-up pass runs waits for one day's chunk, not the pass.
TEST(LogWriterTest, AUnitIsWrittenBetweenTheDaysOfARollUpPass) {
    TempFolder folder;
    LogStore store(folder / "log.sqlite");
    for (int d = 0; d < 10; ++d) {
        for (int i = 0; i < 3; ++i) {
            store.submit(sampleAt(d * day + i));
        }
    }
    LogWriter writer(store);
    std::promise<void> gate;
    writer.run([opened = gate.get_future().share()](LogStore&) { opened.wait(); });
    const Instant now = 100 * day;
    RollUpSchedule schedule(writer, [&] { return now; });
    writer.post(sampleAt(now));
    std::vector<Instant> seen;
    writer.run([&](LogStore& store) { seen = times(store); });
    gate.set_value();
    settle(writer);
    // The rest of the pass, wherever it stands.
    store.rollUp(now - SampleRollup::keepFullDetail);
    settle(writer);
    const std::vector<Instant> rolled = times(store);

    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.back(), now) << "the unit was written";
    EXPECT_GT(seen.size(), rolled.size()) << "before the pass ended";
    EXPECT_EQ(rolled.back(), now);
}

} // namespace
} // namespace skelvane
