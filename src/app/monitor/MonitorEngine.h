#pragma once

#include "model/CycleSample.h"
#include "model/CycleState.h"
#include "model/Incident.h"
#include "model/IncidentRules.h"
#include "model/IncidentTracker.h"
#include "model/LossWindow.h"
#include "model/MonitorEvent.h"
#include "model/MonitorTiming.h"
#include "model/StatusGlyph.h"
#include "model/Thresholds.h"
#include "monitor/PublicNetworkLookup.h"
#include "platform/Scheduler.h"
#include "platform/SleepWakeSource.h"
#include "probes/CycleProbing.h"
#include "probes/PathWatching.h"
#include "probes/RoutingInfo.h"
#include "store/LogStore.h"
#include "store/LogWrites.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>

namespace skelvane {

class LogWriter;

// Keeps the connection under watch: runs one cycle, sleeps for the next interval on a clock that
// counts through suspend, and publishes the live state. Lives on the main thread; every call
// comes from there. Its signals may be connected across threads (queued).
class MonitorEngine final : public QObject {
    Q_OBJECT
    Q_PROPERTY(skelvane::StatusGlyph glyph READ glyph NOTIFY glyphChanged)
    Q_PROPERTY(std::optional<skelvane::CycleState> lastState READ lastState NOTIFY lastStateChanged)
    Q_PROPERTY(
        std::optional<skelvane::CycleSample> lastSample READ lastSample NOTIFY lastSampleChanged)
    Q_PROPERTY(
        std::optional<skelvane::Incident> openIncident READ openIncident NOTIFY openIncidentChanged)
    Q_PROPERTY(bool isPaused READ isPaused NOTIFY isPausedChanged)
    Q_PROPERTY(skelvane::RoutingInfo routing READ routing NOTIFY routingChanged)
    Q_PROPERTY(bool logWritesFailing READ logWritesFailing NOTIFY logWritesFailingChanged)

public:
    using Timing = MonitorTiming;
    // Seconds the first cycle waits for the network path's first report at most: beyond the
    // limits of the live watcher's first read (NetworkManager's answer, then netlink's).
    static constexpr double firstReportLimit = 2;

    using Clock = std::function<Instant()>;
    using RoutingNow = std::function<RoutingInfo()>;
    // Name of the Wi-Fi network on an interface, or absent.
    using WifiNameReader = std::function<std::optional<std::string>(const std::string&)>;
    using LookupCompletion = PublicNetworkLookup::Completion;
    using NetworkLookup = PublicNetworkLookup::Request;

    // What the engine reads from and waits on. `live()` gives the real ones; tests pass fakes.
    struct Services {
        Clock clock;
        // Seconds that only move forward, through suspend too: shows the wall clock stepped back.
        std::function<double()> sinceBoot;
        RoutingNow routingNow;
        std::unique_ptr<PathWatching> path;
        std::unique_ptr<Scheduler> scheduler;
        std::unique_ptr<SleepWakeSource> sleepWake; // may be null: no sleep or wake reports
        WifiNameReader wifiName;

        static Services live();
    };

    MonitorEngine(LogWriter& writer, std::shared_ptr<CycleProbing> runner, Thresholds thresholds,
                  IncidentRules rules, Timing timing, Services services, QObject* parent = nullptr);
    ~MonitorEngine() override;

    // Starts the path watcher and the loop, whose first cycle runs at the watcher's first report
    // (or after firstReportLimit without one). A cycle before that report in which nothing past
    // this computer answered records nothing: the report runs it again with the link.
    void start();
    // Ends monitoring for the rest of the process: closes what is open and writes "quit".
    void stop();
    // A resume runs the next check at once.
    void setPaused(bool paused);
    // New thresholds and interval from the next cycle on; a given runner replaces the prober.
    void apply(const Thresholds& thresholds, double interval, std::shared_ptr<CycleProbing> runner);
    // Set by the speed-test runner while a test runs; cycles are suppressed meanwhile.
    void setSpeedTestRunning(bool running) { m_speedTestRunning = running; }
    bool speedTestRunning() const { return m_speedTestRunning; }
    // Installs the public-network lookup made after good cycles, or removes it (null); see
    // PublicNetworkLookup::setRequest.
    void setNetworkLookup(NetworkLookup lookup) { m_publicNetwork.setRequest(std::move(lookup)); }
    bool hasNetworkLookup() const { return m_publicNetwork.hasRequest(); }
    static StatusGlyph glyph(CycleState state, const std::optional<Incident>& open) {
        return glyphFor(state, open);
    }

    StatusGlyph glyph() const { return m_glyph; }
    const std::optional<CycleState>& lastState() const { return m_lastState; }
    const std::optional<CycleSample>& lastSample() const { return m_lastSample; }
    const std::optional<Incident>& openIncident() const { return m_tracker.open(); }
    bool isPaused() const { return m_isPaused; }
    const RoutingInfo& routing() const { return m_routing; }
    // Rows wait in memory because the log did not take them (a full disk, another process's
    // lock), or a write went unanswered for LogWriter::hangLimit; false again once every waiting
    // row is written and the disk answers.
    bool logWritesFailing() const { return m_logWritesFailing; }
    // Why they wait, in words for the user (another program holds the log, the disk is full,
    // the disk does not answer); empty while none wait.
    const QString& logWriteError() const { return m_logWriteError; }
    // The network path as last reported (the fallback link before the first report).
    const LinkInfo& link() const { return m_services.path->link(); }
    const Thresholds& thresholds() const { return m_thresholds; }
    const Timing& timing() const { return m_timing; }

Q_SIGNALS:
    // When an incident opens.
    void incidentOpened(const skelvane::Incident& incident);
    // When an incident closes: it recovered, escalated, or monitoring stopped. `stored`: no row
    // of it was given up (rows still waiting for the log count: they reach it once it takes
    // them). Opened and closed come in the order the tracker reported them.
    void incidentClosed(const skelvane::Incident& incident, bool stored);
    // After every cycle, with the open incident or none.
    void cycleFinished(const std::optional<skelvane::Incident>& open);

    // Each fires on every assignment, also of an equal value.
    void glyphChanged(skelvane::StatusGlyph glyph);
    void lastStateChanged();
    void lastSampleChanged();
    void openIncidentChanged();
    void isPausedChanged(bool paused);
    void routingChanged();
    // Only when the value changes: writes began to fail, or work again.
    void logWritesFailingChanged(bool failing);
    // Only when the words change.
    void logWriteErrorChanged(const QString& inWords);

private:
    // The sleep that follows the current state.
    double nextInterval() const;
    void turn();
    void cycle();
    // A cycle measured before the path's first report whose verdict rests on the link: records
    // nothing and runs the cycle again at the report.
    void awaitTheLink();
    void scheduleNextCycle();
    void finishCycle(CycleSample sample);
    // How far the wall clock went back since the last cycle, judged by the boot clock; absent
    // when it did not.
    std::optional<double> backwardStep(Instant now, double sinceBoot) const;
    void apply(const std::vector<TrackerEvent>& events);
    // Closes the open incident and the monitored span: from now on nothing is watched.
    void stopTracking();
    void extendSpan(Instant time);
    void recordContext();
    // Writes the sleep rows and lets the system suspend once they are committed, or after a
    // limit when the log does not take them.
    void willSleep();
    // Lets the system suspend, unless it woke since the sleep began or was let go already.
    void releaseSleep();
    void didWake();
    void log(MonitorEvent::Kind kind, std::optional<std::string> detail = std::nullopt);
    // Hands the rows gathered since the last call to the store thread as one unit, then
    // announces the incidents that opened and closed meanwhile. Returns the unit's ticket.
    std::uint64_t commitWrites(bool waitForLock = false);
    // What the log did with a unit (this engine's or another poster's).
    void followBacklog(std::uint64_t ticket, const LogStore::Backlog& backlog);
    // Says whether, and why, the log's writes fail, from the last backlog and the writer's hang.
    void showLogWrites();
    void setLogWritesFailing(bool failing);
    void setLogWriteError(const QString& inWords);

    void publishGlyph(StatusGlyph glyph);

    LogWriter& m_writer;
    std::shared_ptr<CycleProbing> m_runner;
    // The prober of the last measured cycle, kept until the next one starts so that apply()
    // never drops an answer still due; never kept past the engine (its answer is then dropped).
    std::shared_ptr<CycleProbing> m_measuringRunner;
    Thresholds m_thresholds;
    Timing m_timing;
    Services m_services;
    PublicNetworkLookup m_publicNetwork;
    IncidentTracker m_tracker;
    LossWindow m_lossWindow;

    StatusGlyph m_glyph = StatusGlyph::notMonitoring;
    std::optional<CycleState> m_lastState;
    std::optional<CycleSample> m_lastSample;
    bool m_isPaused = false;
    RoutingInfo m_routing;

    bool m_running = false;
    // From start() until the first cycle, and after a cycle whose verdict waits for the path's
    // first report: that report runs the next cycle at once.
    bool m_awaitingFirstReport = false;
    bool m_speedTestRunning = false;
    // Counts started cycles, so that a prober's late answer for a stopped engine is dropped.
    std::uint64_t m_cycleToken = 0;
    // The rows of the cycle or event being handled, not yet handed to the store.
    LogWrites m_writes;
    // The incidents that opened and closed since the last commit, in the tracker's order.
    struct Announcement {
        Incident incident;
        bool closed;
        bool stored;
    };
    std::vector<Announcement> m_announcements;
    // Store keys (LogStore::newKey) of the open incident's row and of the span being extended.
    std::optional<std::int64_t> m_openIncidentKey;
    // A unit with the open incident's row was given up.
    bool m_openIncidentGivenUp = false;
    bool m_logWritesFailing = false;
    QString m_logWriteError;
    // What the last backlog said: units wait unwritten, and why.
    bool m_unitsWaiting = false;
    QString m_waitingBecause;
    // The sleeps begun so far, and the ticket of the current one's rows while the system waits
    // for them (not after it was let go, nor after the wake). `m_sleepRowsLost`: they were
    // given up, and only the limit lets it go.
    std::uint64_t m_sleeps = 0;
    std::optional<std::uint64_t> m_sleepRows;
    bool m_sleepRowsLost = false;
    std::optional<std::int64_t> m_spanKey;
    std::optional<Instant> m_lastCycleAt;
    // The boot clock when m_lastCycleAt was read.
    std::optional<double> m_lastCycleSinceBoot;
    bool m_asleep = false;
    std::optional<Instant> m_wokeAt;
    std::optional<Instant> m_networkChangedAt;
    // The sleep scheduled before the next cycle, which its clock-gap test allows for.
    double m_nextIntervalBefore = 10;
};

} // namespace skelvane
