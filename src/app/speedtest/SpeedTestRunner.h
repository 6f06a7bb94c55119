#pragma once

#include "model/Instant.h"
#include "platform/Scheduler.h"
#include "records/StoredSpeedTest.h"
#include "speedtest/SpeedTestTool.h"
#include "store/LogStore.h"
#include "threads/WorkerThread.h"

#include <QObject>

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

namespace skelvane {

class AppSettings;
class LogReader;
class LogWriter;

// The one object that starts speed tests: on request and, when the `speedTestEveryHours` setting
// asks for it, on a schedule checked every 300 s. `runningChanged` tells monitoring to suppress
// its cycles while a test runs; the result goes to the log's writes, after a "speedTest" event.
// Lives on the main thread; only the tool runs on a worker thread of its own.
class SpeedTestRunner final : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool running READ running NOTIFY runningChanged)
    Q_PROPERTY(std::optional<skelvane::StoredSpeedTest> latest READ latest NOTIFY latestChanged)
    Q_PROPERTY(std::optional<std::string> message READ message NOTIFY messageChanged)

public:
    using Clock = std::function<Instant()>;

    // Seconds between checks of the schedule.
    static constexpr double checkInterval = 300;
    // The message after a test that did not finish.
    static constexpr const char* failedMessage = "The speed test did not finish. Try again later.";

    // What the runner reads from and waits on. `live()` gives the real ones; tests pass fakes.
    struct Services {
        Clock clock;
        std::function<std::string()> timeZone; // the user's zone, an IANA ID, for the debug log
        std::string toolPath;
        SpeedTestTool::Limits limits;
        std::unique_ptr<Scheduler> scheduler; // the schedule checks

        // The system clock, the user's zone, skelvane-speedtest beside the running program, the
        // boot clock.
        static Services live();
    };

    // What monitoring tells of the line before a test starts.
    struct Conditions {
        bool expensivePath = false;
        bool constrainedPath = false;
        bool outageOpen = false;
    };
    // Asked before every test; empty: a healthy line (no monitoring).
    using ConditionsSource = std::function<Conditions()>;

    // Asks `reader` for the latest stored test at once; `latest` follows when the log answers
    // (once the launch opened it: the reader waits for that).
    SpeedTestRunner(LogWriter& writer, LogReader& reader, ConditionsSource conditions,
                    AppSettings& settings, Services services, QObject* parent = nullptr);
    // Ends a tool still running, without waiting for its watchdog.
    ~SpeedTestRunner() override;

    bool running() const { return m_running; }
    // The newest test the log holds or will hold: one that waits for the log counts, one given
    // up (the log took no rows for too long) does not.
    const std::optional<StoredSpeedTest>& latest() const { return m_latest; }
    // Why the last attempt did not run or did not finish; cleared when a test starts.
    const std::optional<std::string>& message() const { return m_message; }

    // Starts, or restarts, the schedule: the first check comes 300 s from now.
    void startSchedule();
    // Starts a scheduled test when one is due; none before the log told the latest test.
    void runIfDue(Instant now);
    // Starts a test now unless a skip reason applies; `scheduled` is false for every request
    // by the user.
    void run(bool scheduled);

    // The newest stored test up to 60 s after `now`; absent when there is none. Throws
    // LogStoreError when the store cannot be read.
    static std::optional<StoredSpeedTest> latestStored(const LogStore& store, Instant now);

Q_SIGNALS:
    // Each fires on every assignment. While `running`, monitoring suppresses its cycles.
    void runningChanged(bool running);
    void latestChanged();
    void messageChanged();

private:
    void finish(Instant started, std::optional<std::string> output);
    void setRunning(bool running);
    void setMessage(std::optional<std::string> message);
    void checkSchedule();
    // Asks the log for the latest stored test; until it told, no scheduled test is due. Asked
    // again while an ask is on its way, it asks once more when that one could not read the log.
    void askLatest();
    // The writes of tests that finished during this run: written, or given up.
    void followWrites(std::uint64_t ticket, const LogStore::Backlog& backlog);
    void givenUp(std::uint64_t ticket);
    void setLatest(std::optional<StoredSpeedTest> latest);

    LogWriter& m_writer;
    LogReader& m_reader;
    ConditionsSource m_conditions;
    AppSettings& m_settings;
    Services m_services;

    bool m_running = false;
    std::optional<StoredSpeedTest> m_latest;
    // The newest test known to be in the log, and the tests handed to the log since, with their
    // tickets, oldest first: the latest is the newest of these still on its way.
    std::optional<StoredSpeedTest> m_latestStored;
    std::deque<std::pair<std::uint64_t, StoredSpeedTest>> m_unwritten;
    // The log told the latest stored test, or a test finished since the launch.
    bool m_latestKnown = false;
    bool m_askingLatest = false;
    bool m_askLatestAgain = false;
    std::optional<std::string> m_message;

    std::unique_ptr<SpeedTestTool> m_tool;
    WorkerThread m_worker; // after the tool: joined before the tool it runs goes away
};

} // namespace skelvane
