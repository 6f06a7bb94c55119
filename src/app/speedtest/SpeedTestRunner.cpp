/*
 * Runs speed tests one at a time and keeps track of the newest result, whether or not the log has
 * written it yet. A request or a due check leads to run(), which starts the tool on the worker;
 * finish() takes its output, posts the result to the writer and queues it under the write's
 * ticket. The writer's signals then either move the queued test to the stored one or drop it.
 * Scheduled tests wait until the latest test is known, from the log or from a test finished in
 * this run.
 */
#include "speedtest/SpeedTestRunner.h"

#include "debug/Log.h"
#include "platform/BootClockScheduler.h"
#include "platform/SystemClock.h"
#include "platform/UserTimeZone.h"
#include "settings/AppSettings.h"
#include "speedtest/SpeedTestSchedule.h"
#include "speedtest/SpeedText.h"
#include "store/LogReader.h"
#include "store/LogStore.h"
#include "store/LogWriter.h"
#include "texts/ZonedCalendar.h"

#include <QCoreApplication>
#include <QPointer>

#include <algorithm>
#include <exception>
#include <utility>

namespace skelvane {

SpeedTestRunner::Services SpeedTestRunner::Services::live() {
    // The limits keep their defaults: a watchdog of 90 s, a grace time of 2 s and 64 KiB of
    // output.
    Services services;
    services.clock = systemNow;
    services.timeZone = userTimeZone;
    // The tool is built and installed beside the program.
    services.toolPath =
        QCoreApplication::applicationDirPath().toStdString() + "/skelvane-speedtest";
    services.scheduler = std::make_unique<BootClockScheduler>();
    return services;
}

SpeedTestRunner::SpeedTestRunner(LogWriter& writer, LogReader& reader, ConditionsSource conditions,
                                 AppSettings& settings, Services services, QObject* parent)
    : QObject(parent), m_writer(writer), m_reader(reader), m_conditions(std::move(conditions)),
      m_settings(settings), m_services(std::move(services)) {
    qRegisterMetaType<std::optional<StoredSpeedTest>>();
    qRegisterMetaType<std::optional<std::string>>();
    connect(&m_writer, &LogWriter::submitted, this, &SpeedTestRunner::followWrites);
    connect(&m_writer, &LogWriter::unitGivenUp, this,
            [this](std::uint64_t ticket) { givenUp(ticket); });
    askLatest();
}

// A signal with units still waiting changes nothing; a later one with none waiting catches up on
// every ticket up to its own. With tests under tickets 5 and 9, ticket 7 moves the first to the
// stored test and leaves the second queued. The latest test stays the same, so nothing is
// announced.
void SpeedTestRunner::followWrites(std::uint64_t ticket, const LogStore::Backlog& backlog) {
    // Units are written in order: none waiting once a test's own went through means it is in.
    while (backlog.waiting == 0 && !m_unwritten.empty() && m_unwritten.front().first <= ticket) {
        m_latestStored = m_unwritten.front().second;
        m_unwritten.pop_front();
    }
}

void SpeedTestRunner::givenUp(std::uint64_t ticket) {
    const auto lost = std::find_if(m_unwritten.begin(), m_unwritten.end(),
                                   [ticket](const auto& test) { return test.first == ticket; });
    // The writer reports every unit it gives up, and most tickets need not belong to a test.
    if (lost == m_unwritten.end()) {
        return;
    }
    m_unwritten.erase(lost);
    Log::debug([] { return "speed test: its result was given up before the log took it"; });
    // Falls back to the newest test still queued, or else to the stored one. If tests 5 and 9 wait
    // and 9 is lost, 5 becomes the latest; if 5 is lost, 9 stays.
    setLatest(m_unwritten.empty() ? m_latestStored : std::optional(m_unwritten.back().second));
}

void SpeedTestRunner::setLatest(std::optional<StoredSpeedTest> latest) {
    // Known even when the value is absent: that means the log has no test, which differs from not
    // having asked yet.
    m_latestKnown = true;
    m_latest = std::move(latest);
    Q_EMIT latestChanged();
}

void SpeedTestRunner::askLatest() {
    if (std::exchange(m_askingLatest, true)) {
        // The ask on its way may have read the log before it could tell.
        m_askLatestAgain = true;
        return;
    }
    // What the log told, or nothing (the reader's empty answer) when it could not be read: the
    // log may still be opening, and "no test yet" would make every test due.
    struct Told {
        bool read = false;
        std::optional<StoredSpeedTest> latest;
    };
    // The first function uses only the store and a copy of the time taken at the ask. The second
    // touches the runner, which may be gone when the answer comes, hence the guarded pointer.
    m_reader.ask(
        [now = m_services.clock()](const LogStore& store) {
            return Told{true, latestStored(store, now)};
        },
        [this, guard = QPointer<SpeedTestRunner>(this)](const Told& told) {
            if (!guard) {
                return;
            }
            // Both flags are cleared before any return, or a failed read would block every later
            // ask. A failed read is repeated at once only if someone asked meanwhile; otherwise
            // the next schedule check asks again.
            m_askingLatest = false;
            const bool again = std::exchange(m_askLatestAgain, false);
            if (!told.read) {
                if (again) {
                    askLatest();
                }
                return;
            }
            // A value already here came from a write confirmed during this run and must not be
            // replaced by the log's earlier answer.
            if (!m_latestStored) {
                m_latestStored = told.latest;
            }
            // A test that finished meanwhile is the latest already.
            if (!m_latestKnown) {
                Log::debug([&] {
                    return "speed test latest: " +
                           (told.latest ? ZonedCalendar::orGMT(m_services.timeZone())
                                              .format(told.latest->time, "yyyy-MM-dd HH:mm:ss")
                                        : std::string("none"));
                });
                setLatest(told.latest);
            }
        });
}

SpeedTestRunner::~SpeedTestRunner() {
    // The worker is joined next; the tool must not hold it up.
    if (m_tool) {
        m_tool->cancel();
    }
}

void SpeedTestRunner::startSchedule() {
    // Drops the pending check, so that a restart does not leave two chains of checks running.
    m_services.scheduler->cancel();
    m_services.scheduler->schedule(checkInterval, [this] { checkSchedule(); });
}

void SpeedTestRunner::checkSchedule() {
    // Sets the next check before doing this one, so the chain goes on whatever the check decides.
    m_services.scheduler->schedule(checkInterval, [this] { checkSchedule(); });
    runIfDue(m_services.clock());
}

void SpeedTestRunner::runIfDue(Instant now) {
    if (!m_latestKnown) {
        // Every test would be due; the next check knows better.
        askLatest();
        return;
    }
    const std::int64_t everyHours = m_settings.speedTestEveryHours();
    const std::optional<Instant> last =
        m_latest ? std::optional<Instant>(m_latest->time) : std::nullopt;
    // Only a finished test moves the last time on. A scheduled test that was skipped or failed can
    // therefore be due again at the next check, 300 s later.
    if (SpeedTestSchedule::isDue(everyHours, last, now)) {
        run(true);
    }
}

void SpeedTestRunner::run(bool scheduled) {
    const Conditions line = m_conditions ? m_conditions() : Conditions{};
    // A test in progress is itself a reason to skip. This keeps the tool below from being replaced
    // while the worker still holds a plain pointer to it.
    if (const auto reason = SpeedTestSchedule::skipReason(line.expensivePath, line.constrainedPath,
                                                          line.outageOpen, m_running)) {
        setMessage(std::string(skelvane::message(*reason)));
        Log::debug([&] {
            return std::string("speed test ") + (scheduled ? "(scheduled) " : "") +
                   "not run: " + std::string(toText(*reason));
        });
        return;
    }

    // Announced before the worker starts, so that monitoring can pause its cycles before the tool
    // loads the line.
    setRunning(true);
    setMessage(std::nullopt);
    const Instant started = m_services.clock();
    LogWrites event;
    event.events.push_back(
        MonitorEvent{started, MonitorEvent::Kind::speedTest, scheduled ? "scheduled" : "manual"});
    m_writer.post(std::move(event));
    Log::debug([] { return "speed test started"; });

    m_tool = std::make_unique<SpeedTestTool>(m_services.toolPath, m_services.limits);
    m_worker.run(
        [tool = m_tool.get()] { return tool->run(); },
        [this, started](std::optional<std::string> output) { finish(started, std::move(output)); });
}

void SpeedTestRunner::finish(Instant started, std::optional<std::string> output) {
    // The worker has returned from the tool by now. Running ends before the result is handled, so
    // failure and success both leave the runner ready for another test.
    m_tool.reset();
    setRunning(false);

    const std::optional<SpeedTestResult> result =
        output ? SpeedTestResult::parse(*output) : std::nullopt;
    // No output and output that cannot be parsed count alike as a failure: nothing is posted and
    // the latest test stays as it was.
    if (!result) {
        setMessage(failedMessage);
        Log::debug([] { return "speed test failed"; });
        return;
    }
    // A test is dated by its start, the same instant as its event in the log.
    const StoredSpeedTest test{started, *result};
    // Like the cycles' rows, it waits in memory while the log does not take it.
    LogWrites unit;
    unit.speedTests.push_back(test);
    // Appending keeps the tickets in the order of posting, which followWrites() needs since it
    // looks only at the front.
    m_unwritten.emplace_back(m_writer.post(std::move(unit)), test);
    setLatest(test);
    Log::debug([&] {
        return "speed test: down " + SpeedText::mbps(result->downloadMbps()) + ", up " +
               SpeedText::mbps(result->uploadMbps());
    });
}

std::optional<StoredSpeedTest> SpeedTestRunner::latestStored(const LogStore& store, Instant now) {
    // The 60 s of slack admit a test dated slightly ahead of the clock; one dated further ahead is
    // ignored. Taking the last entry relies on the store listing tests oldest first.
    const std::vector<StoredSpeedTest> tests = store.speedTests(TimeSpan(0, now + 60));
    if (tests.empty()) {
        return std::nullopt;
    }
    return tests.back();
}

void SpeedTestRunner::setRunning(bool running) {
    m_running = running;
    Q_EMIT runningChanged(running);
}

void SpeedTestRunner::setMessage(std::optional<std::string> message) {
    m_message = std::move(message);
    Q_EMIT messageChanged();
}

} // namespace skelvane
