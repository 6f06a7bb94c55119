#include "monitor/MonitorEngine.h"

#include "debug/Log.h"
#include "model/CycleClassifier.h"
#include "model/CycleSuppression.h"
#include "model/TunnelDetector.h"
#include "store/LogWriter.h"
#include "store/StoreTexts.h"

#include <QMetaObject>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <utility>

namespace skelvane {

namespace {

CycleSample suppressedSample(Instant time, Suppression reason) {
    return CycleSample{time, true, std::nullopt, {}, std::nullopt, std::nullopt, reason};
}

// How long the sleep waits for its rows to reach the disk: well below logind's longest delay
// (InhibitDelayMaxSec, 5 s by default), after which it suspends without us.
constexpr std::chrono::milliseconds sleepRowsLimit{3000};

// A wall clock that falls behind the boot clock by more than this stepped back; less is the
// jitter of reading two clocks, or a small correction.
constexpr double backwardStepAllowance = 2;

std::string orDash(const std::optional<std::string>& text) {
    return text.value_or("-");
}

std::string cycleLine(CycleState state, const CycleSample& sample) {
    std::string router = "?";
    if (sample.gateway) {
        router =
            std::to_string(sample.gateway->received) + "/" + std::to_string(sample.gateway->sent);
    }
    std::size_t answering = 0;
    for (const TargetProbe& target : sample.targets) {
        answering += target.stats.answered() ? 1 : 0;
    }
    return "cycle " + std::string(toText(state)) + " router " + router + " internet " +
           std::to_string(answering) + "/" + std::to_string(sample.targets.size());
}

} // namespace

MonitorEngine::MonitorEngine(LogWriter& writer, std::shared_ptr<CycleProbing> runner,
                             Thresholds thresholds, IncidentRules rules, Timing timing,
                             Services services, QObject* parent)
    : QObject(parent), m_writer(writer), m_runner(std::move(runner)), m_thresholds(thresholds),
      m_timing(timing), m_services(std::move(services)),
      m_publicNetwork(m_writer, m_services.clock, this), m_tracker(rules),
      m_lossWindow(thresholds.lossWindowPings) {
    // For queued connections and property reads.
    qRegisterMetaType<Incident>();
    qRegisterMetaType<std::optional<Incident>>();
    qRegisterMetaType<StatusGlyph>();
    qRegisterMetaType<std::optional<CycleState>>();
    qRegisterMetaType<std::optional<CycleSample>>();
    qRegisterMetaType<RoutingInfo>();
    connect(&m_writer, &LogWriter::submitted, this, &MonitorEngine::followBacklog);
    connect(&m_writer, &LogWriter::unitGivenUp, this, [this](std::uint64_t ticket) {
        if (ticket == m_sleepRows) {
            m_sleepRowsLost = true;
        }
    });
    connect(&m_writer, &LogWriter::hangingChanged, this, &MonitorEngine::showLogWrites);
}

MonitorEngine::~MonitorEngine() = default;

std::uint64_t MonitorEngine::commitWrites(bool waitForLock) {
    // Posted even when empty: the store then tries again what waits.
    const std::uint64_t ticket = m_writer.post(std::exchange(m_writes, {}), waitForLock);
    // At once, not once the log took the rows: a stalled disk holds up no notification.
    for (const Announcement& announcement : std::exchange(m_announcements, {})) {
        if (announcement.closed) {
            Q_EMIT incidentClosed(announcement.incident, announcement.stored);
        } else {
            Q_EMIT incidentOpened(announcement.incident);
        }
    }
    return ticket;
}

void MonitorEngine::followBacklog(std::uint64_t ticket, const LogStore::Backlog& backlog) {
    if (!backlog.error.empty()) {
        Log::debug([&] { return "log store write failed: " + backlog.error; });
    }
    m_unitsWaiting = backlog.waiting > 0;
    m_waitingBecause = m_unitsWaiting ? QString::fromStdString(backlog.errorInWords) : QString();
    showLogWrites();
    for (const std::int64_t key : backlog.givenUp) {
        if (key == m_openIncidentKey) {
            m_openIncidentGivenUp = true;
        }
    }
    // Units are written in order: none waiting after the sleep's own means its rows are in.
    if (m_sleepRows && ticket >= *m_sleepRows && !m_unitsWaiting && !m_sleepRowsLost) {
        releaseSleep();
    }
}

void MonitorEngine::showLogWrites() {
    // A write that hangs says so while it lasts, before any backlog could tell.
    const bool hanging = m_writer.hanging();
    setLogWritesFailing(hanging || m_unitsWaiting);
    setLogWriteError(hanging ? QString::fromUtf8(StoreTexts::diskNotAnswering) : m_waitingBecause);
}

void MonitorEngine::setLogWritesFailing(bool failing) {
    if (failing == m_logWritesFailing) {
        return;
    }
    m_logWritesFailing = failing;
    Log::debug(
        [&] { return std::string(failing ? "log writes failing" : "log writes work again"); });
    Q_EMIT logWritesFailingChanged(failing);
}

void MonitorEngine::setLogWriteError(const QString& inWords) {
    if (inWords != m_logWriteError) {
        m_logWriteError = inWords;
        Q_EMIT logWriteErrorChanged(inWords);
    }
}

void MonitorEngine::log(MonitorEvent::Kind kind, std::optional<std::string> detail) {
    m_writes.events.push_back(MonitorEvent{m_services.clock(), kind, std::move(detail)});
}

void MonitorEngine::start() {
    if (m_running) {
        return;
    }
    m_running = true;
    m_publicNetwork.start();
    log(MonitorEvent::Kind::launch);
    m_routing = m_services.routingNow();
    Q_EMIT routingChanged();

    PathWatching& path = *m_services.path;
    connect(&path, &PathWatching::firstReport, this, [this] {
        recordContext();
        commitWrites();
        if (std::exchange(m_awaitingFirstReport, false)) {
            m_services.scheduler->schedule(0, [this] { turn(); });
        }
    });
    connect(&path, &PathWatching::changed, this, [this](const LinkInfo& link) {
        m_networkChangedAt = m_services.clock();
        log(MonitorEvent::Kind::networkChange,
            "path " + std::string(toText(link.kind)) + " " + orDash(link.interfaceName));
        recordContext();
        commitWrites();
    });
    // The first cycle waits for the first report, so that it is classified with the real link
    // (a machine without a network reads noNetwork, not internetDown); the report follows the
    // start at once, and a watcher that does not answer delays the first cycle by the limit
    // only, which then runs with the fallback link: a verdict that rests on the link then waits
    // for it (awaitTheLink).
    m_awaitingFirstReport = true;
    m_services.scheduler->schedule(firstReportLimit, [this] { turn(); });
    path.start();

    if (SleepWakeSource* source = m_services.sleepWake.get()) {
        connect(source, &SleepWakeSource::willSleep, this, &MonitorEngine::willSleep);
        connect(source, &SleepWakeSource::didWake, this, &MonitorEngine::didWake);
    }

    commitWrites();
}

void MonitorEngine::stop() {
    m_services.scheduler->cancel();
    m_running = false;
    // A cycle still waiting for its prober must not write after "quit": its answer is dropped.
    ++m_cycleToken;
    m_services.path->stop();
    m_services.path->disconnect(this);
    stopTracking();
    log(MonitorEvent::Kind::quit);
    // The last rows of the run: worth a short wait for another process's lock.
    commitWrites(true);
    m_publicNetwork.stop();
    if (m_services.sleepWake) {
        m_services.sleepWake->disconnect(this);
    }
}

void MonitorEngine::setPaused(bool paused) {
    if (paused == m_isPaused) {
        return;
    }
    m_isPaused = paused;
    Q_EMIT isPausedChanged(paused);
    log(paused ? MonitorEvent::Kind::pause : MonitorEvent::Kind::resume);
    if (paused) {
        stopTracking();
    }
    commitWrites();
    if (paused) {
        publishGlyph(StatusGlyph::notMonitoring);
    } else if (m_running) {
        // The first check after a resume runs at once rather than an interval on.
        m_services.scheduler->schedule(0, [this] { turn(); });
    }
}

void MonitorEngine::apply(const Thresholds& thresholds, double interval,
                          std::shared_ptr<CycleProbing> runner) {
    m_thresholds = thresholds;
    if (LossWindow(thresholds.lossWindowPings).size() != m_lossWindow.size()) {
        m_lossWindow = LossWindow(thresholds.lossWindowPings);
    }
    m_timing.interval = interval;
    if (runner) {
        m_runner = std::move(runner);
    }
}

double MonitorEngine::nextInterval() const {
    const bool failing = m_lastState && category(*m_lastState) == CycleCategory::down;
    return (m_tracker.open() || failing) ? m_timing.incidentInterval : m_timing.interval;
}

void MonitorEngine::turn() {
    m_awaitingFirstReport = false;
    if (m_running) {
        cycle();
    }
}

void MonitorEngine::cycle() {
    const Instant now = m_services.clock();
    const std::optional<double> stepBack = backwardStep(now, m_services.sinceBoot());
    if (stepBack) {
        // Settle times and the lookup schedule keep their length on the new time.
        for (std::optional<Instant>* at : {&m_wokeAt, &m_networkChangedAt}) {
            if (*at) {
                **at -= *stepBack;
            }
        }
        m_publicNetwork.clockSteppedBack(*stepBack);
    }
    RoutingInfo newRouting = m_services.routingNow();
    const bool routeChanged = newRouting.gateway != m_routing.gateway ||
                              newRouting.primaryInterface != m_routing.primaryInterface;
    m_routing = std::move(newRouting);
    Q_EMIT routingChanged();
    // A change seen by the first cycle is only the start-up reading catching up.
    if (routeChanged && m_lastCycleAt) {
        m_networkChangedAt = m_services.clock();
        log(MonitorEvent::Kind::networkChange,
            "gateway " + orDash(m_routing.gateway) + " via " + orDash(m_routing.primaryInterface));
        recordContext();
    }

    const std::optional<Suppression> reason =
        CycleSuppression::reason({.now = now,
                                  .paused = m_isPaused,
                                  .asleep = m_asleep,
                                  .wokeAt = m_wokeAt,
                                  .settleAfterWake = m_timing.settleAfterWake,
                                  .networkChangedAt = m_networkChangedAt,
                                  .settleAfterNetworkChange = m_timing.settleAfterNetworkChange,
                                  .speedTestRunning = m_speedTestRunning,
                                  .lastCycleAt = m_lastCycleAt,
                                  .longestWait = m_nextIntervalBefore + m_timing.gapAllowance,
                                  .steppedBack = stepBack.has_value()});
    if (!reason) {
        // What the routing change wrote need not wait for the measurement.
        commitWrites();
        const std::uint64_t token = ++m_cycleToken;
        m_measuringRunner = m_runner;
        const bool linkKnown = m_services.path->hasReported();
        // Holds neither the engine nor the prober: an answer after either is gone is dropped.
        m_measuringRunner->run(
            now, m_routing, m_services.path->link(),
            [this, guard = QPointer<MonitorEngine>(this), token, linkKnown](CycleSample sample) {
                if (!guard || !m_running || token != m_cycleToken) {
                    return;
                }
                if (linkKnown || !CycleClassifier::restsOnTheLink(sample)) {
                    finishCycle(std::move(sample));
                } else {
                    awaitTheLink();
                }
            });
        return;
    }
    if (*reason == Suppression::clockGap && stepBack) {
        // Stored times only move forward: what is open ends at the last check, and the
        // suppressed cycle starts again from the new time.
        const std::string back = std::to_string(std::lround(*stepBack));
        Log::debug([&] {
            return "wall clock stepped back " + back +
                   " s: the monitored span and any open incident end at the last check";
        });
        log(MonitorEvent::Kind::clockGap, "clock stepped back " + back + " s");
    } else if (*reason == Suppression::clockGap) {
        log(MonitorEvent::Kind::clockGap,
            std::to_string(std::lround(now - *m_lastCycleAt)) + " s since the last check");
    }
    finishCycle(suppressedSample(now, *reason));
}

std::optional<double> MonitorEngine::backwardStep(Instant now, double sinceBoot) const {
    if (!m_lastCycleAt || !m_lastCycleSinceBoot) {
        return std::nullopt;
    }
    const double back = (sinceBoot - *m_lastCycleSinceBoot) - (now - *m_lastCycleAt);
    if (back > backwardStepAllowance || now < *m_lastCycleAt) {
        return std::max(back, *m_lastCycleAt - now);
    }
    return std::nullopt;
}

void MonitorEngine::awaitTheLink() {
    // Measured with the fallback link, and nothing past this computer answered: only the link
    // tells a computer without a network from a failure past it, so nothing is recorded, and the
    // cycle runs again with the link once it is known. The loop still notes when it checked.
    Log::debug([] {
        return std::string("cycle before the network path's first report: nothing answered; "
                           "the verdict waits for the path");
    });
    m_lastCycleAt = m_services.clock();
    m_lastCycleSinceBoot = m_services.sinceBoot();
    if (m_services.path->hasReported()) {
        // It came while the cycle measured.
        m_nextIntervalBefore = 0;
        m_services.scheduler->schedule(0, [this] { turn(); });
    } else {
        m_awaitingFirstReport = true;
        scheduleNextCycle();
    }
}

void MonitorEngine::scheduleNextCycle() {
    // The next cycle's gap test allows for the sleep that really comes before it: a longer
    // interval after a failing verdict is no clock gap.
    m_nextIntervalBefore = nextInterval();
    m_services.scheduler->schedule(m_nextIntervalBefore, [this] { turn(); });
}

void MonitorEngine::finishCycle(CycleSample sample) {
    m_lossWindow.observe(sample);
    const CycleState state = CycleClassifier::classify(sample, m_thresholds, m_lossWindow.share());
    m_lastCycleAt = m_services.clock();
    m_lastCycleSinceBoot = m_services.sinceBoot();

    m_lastSample = sample;
    Q_EMIT lastSampleChanged();
    m_lastState = state;
    Q_EMIT lastStateChanged();

    // The cycle's rows go to the log as one unit: the sample, the span, the incident and what
    // the tracker reports.
    m_writes.sample = LogWrites::Sample{sample, state};
    if (state == CycleState::notMonitored) {
        m_spanKey.reset();
    } else {
        extendSpan(sample.time);
    }
    apply(m_tracker.feed(sample.time, state));
    if (m_tracker.open() && m_openIncidentKey) {
        m_writes.incidents.push_back({*m_openIncidentKey, *m_tracker.open()});
    }
    commitWrites();
    publishGlyph(glyph(state, m_tracker.open()));

    if (m_publicNetwork.hasRequest() &&
        (state == CycleState::ok || state == CycleState::degraded)) {
        QMetaObject::invokeMethod(&m_publicNetwork, &PublicNetworkLookup::refresh,
                                  Qt::QueuedConnection);
    }
    Q_EMIT cycleFinished(m_tracker.open());
    Log::debug([&] { return cycleLine(state, sample); });

    if (m_running) {
        scheduleNextCycle();
    }
}

void MonitorEngine::apply(const std::vector<TrackerEvent>& events) {
    for (const TrackerEvent& event : events) {
        switch (event.kind) {
        case TrackerEvent::Kind::opened: {
            const Incident& incident = *event.incident();
            m_openIncidentKey = m_writer.newKey();
            m_openIncidentGivenUp = false;
            m_writes.incidents.push_back({*m_openIncidentKey, incident});
            Log::debug([&] {
                return "incident opened: " + std::string(toText(incident.kind)) + " " +
                       std::string(toText(incident.fault()));
            });
            m_announcements.push_back({incident, false, true});
            break;
        }
        case TrackerEvent::Kind::closed: {
            const Incident& incident = *event.incident();
            if (m_openIncidentKey) {
                m_writes.incidents.push_back({*m_openIncidentKey, incident});
            }
            m_openIncidentKey.reset();
            m_announcements.push_back({incident, true, !m_openIncidentGivenUp});
            Log::debug([&] {
                const std::string reason =
                    incident.endReason ? std::string(toText(*incident.endReason)) : "-";
                return "incident closed after " +
                       std::to_string(static_cast<long long>(incident.duration())) + " s (" +
                       reason + ")";
            });
            break;
        }
        case TrackerEvent::Kind::blip: {
            const Blip& blip = *event.blip();
            m_writes.blips.push_back(blip);
            break;
        }
        }
    }
    Q_EMIT openIncidentChanged();
}

void MonitorEngine::stopTracking() {
    apply(m_tracker.stopMonitoring());
    m_spanKey.reset();
}

void MonitorEngine::extendSpan(Instant time) {
    if (!m_spanKey) {
        m_spanKey = m_writer.newKey();
    }
    m_writes.spans.push_back({*m_spanKey, time});
}

void MonitorEngine::recordContext() {
    const RoutingInfo routing = m_services.routingNow();
    const LinkInfo& link = m_services.path->link();
    NetworkContext context;
    context.time = m_services.clock();
    context.linkKind = std::string(toText(link.kind));
    context.interface = link.interfaceName ? link.interfaceName : routing.primaryInterface;
    if (link.kind == LinkInfo::Kind::wifi && context.interface && m_services.wifiName) {
        context.ssid = m_services.wifiName(*context.interface);
    }
    context.gateway = routing.gateway;
    context.tunnel = TunnelDetector::tunnelActive(routing.dnsServers, routing.primaryInterface);

    const std::int64_t key = m_writer.newKey();
    m_writes.contexts.push_back({key, context});
    m_publicNetwork.setContext(context, key);
}

void MonitorEngine::willSleep() {
    m_asleep = true;
    log(MonitorEvent::Kind::sleep);
    stopTracking();
    // The system suspends once the sleep rows are committed (a battery that dies asleep loses
    // nothing), or after a limit when the log does not take them: a lock another program holds
    // is waited for meanwhile, a disk that does not answer is not.
    m_sleepRows = commitWrites(true);
    m_sleepRowsLost = false;
    const std::uint64_t sleep = ++m_sleeps;
    QTimer::singleShot(sleepRowsLimit, this, [this, sleep] {
        if (sleep == m_sleeps) {
            releaseSleep();
        }
    });
    publishGlyph(StatusGlyph::notMonitoring);
}

void MonitorEngine::releaseSleep() {
    if (m_sleepRows && m_services.sleepWake) {
        m_sleepRows.reset();
        m_services.sleepWake->sleepHandled();
    }
}

void MonitorEngine::didWake() {
    // A release still due belongs to the sleep that ended: the inhibitor held now is the next
    // sleep's.
    m_sleepRows.reset();
    m_asleep = false;
    m_wokeAt = m_services.clock();
    log(MonitorEvent::Kind::wake);
    commitWrites();
}

void MonitorEngine::publishGlyph(StatusGlyph glyph) {
    m_glyph = glyph;
    Q_EMIT glyphChanged(glyph);
}

} // namespace skelvane
