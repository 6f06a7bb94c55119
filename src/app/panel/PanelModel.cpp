#include "panel/PanelModel.h"

#include "model/Incident.h"
#include "monitor/MonitorEngine.h"
#include "panel/DayHeatmap.h"
#include "panel/HistoryWindow.h"
#include "panel/MonthSummary.h"
#include "panel/StatusTimeline.h"
#include "store/LogReader.h"
#include "store/LogStore.h"
#include "store/LogWriter.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <exception>

namespace skelvane {
namespace {

// The read's rows, or none when it fails: the panel shows what it can and tries again at the
// next refresh.
template <typename Read> auto orNothing(Read&& read) -> decltype(read()) {
    try {
        return read();
    } catch (const std::exception&) {
        return {};
    }
}

} // namespace

PanelModel::PanelModel(LogWriter& writer, LogReader& reader, MonitorEngine* monitor,
                       ZonedCalendar calendar, Clock clock, OtherCopiesFinder findOtherCopies,
                       QObject* parent)
    : QObject(parent), m_writer(writer), m_reader(reader), m_monitor(monitor),
      m_calendar(std::move(calendar)), m_clock(std::move(clock)),
      m_findOtherCopies(std::move(findOtherCopies)) {
    if (!monitor) {
        return;
    }
    const auto schedule = [this] {
        if (m_followPending) {
            return;
        }
        m_followPending = true;
        QMetaObject::invokeMethod(this, &PanelModel::followEngine, Qt::QueuedConnection);
    };
    connect(monitor, &MonitorEngine::cycleFinished, this, schedule);
    connect(monitor, &MonitorEngine::incidentOpened, this, schedule);
    connect(monitor, &MonitorEngine::incidentClosed, this, schedule);
    connect(monitor, &MonitorEngine::isPausedChanged, this, schedule);
    // The engine's state as it stands now, so that the status is right from the start.
    refreshLive();
}

void PanelModel::followEngine() {
    m_followPending = false;
    if (!m_isVisible) {
        refreshLive();
        return;
    }
    refreshAfterWrites();
}

void PanelModel::refreshAfterWrites() {
    // The engine's rows go to the log on the store thread: read once they are there. A stalled
    // log keeps the live status current meanwhile.
    refreshLive();
    ++m_waitingForWrites;
    m_writer.afterQueued([this, guard = QPointer<PanelModel>(this)] {
        if (guard) {
            --m_waitingForWrites;
            refreshLogged();
        }
    });
}

void PanelModel::refreshLive() {
    const Instant now = m_clock();
    const MonitorEngine* engine = m_monitor.data();
    m_isPaused = engine && engine->isPaused();
    // A cycle skipped for the pause says nothing once monitoring has resumed: until the first
    // check after it, the status is that of a start rather than "Paused".
    const bool resumed = engine && !m_isPaused && engine->lastSample() &&
                         engine->lastSample()->suppression == Suppression::paused;
    m_reading = engine && !resumed
                    ? LiveReading::fromSample(engine->lastSample(), engine->lastState())
                    : LiveReading::fromSample(std::nullopt, std::nullopt);
    Q_EMIT readingChanged();
    Q_EMIT isPausedChanged();
    m_status = LiveStatusText::make(m_reading, engine ? engine->openIncident() : std::nullopt,
                                    m_isPaused, now);
    m_liveTime = now;
    Q_EMIT statusChanged();
    // The open incident's figures go on with the status, without waiting for the log's next
    // answer, which a stalled disk may hold up for long.
    if (m_isVisible && m_logged && holdsTheOpenIncident() && m_countedTo != now) {
        m_countedTo = now;
        countLogged();
        Q_EMIT countedToChanged();
    }
}

bool PanelModel::holdsTheOpenIncident() const {
    const MonitorEngine* engine = m_monitor.data();
    if (!engine || !engine->openIncident()) {
        return false;
    }
    const Incident& open = *engine->openIncident();
    return std::any_of(m_logged->incidents.begin(), m_logged->incidents.end(),
                       [&](const StoredIncident& row) {
                           return row.incident.isOpen() && row.incident.kind == open.kind &&
                                  row.incident.start == open.start;
                       });
}

void PanelModel::refresh() {
    refreshLive();
    refreshLogged();
}

bool PanelModel::isCurrent() const {
    return !m_asked && !m_askAgain && m_waitingForWrites == 0;
}

bool PanelModel::waitUntilCurrent(std::chrono::milliseconds limit) {
    const QDeadlineTimer deadline(limit);
    while (!isCurrent() && !deadline.hasExpired()) {
        QEventLoop loop;
        QTimer::singleShot(int(deadline.remainingTime()), &loop, &QEventLoop::quit);
        // Only an answer makes the model current.
        connect(this, &PanelModel::loggedShown, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return isCurrent();
}

void PanelModel::refreshLogged() {
    if (m_asked) {
        m_askAgain = true;
        return;
    }
    m_askAgain = false;
    const Instant now = m_clock();
    const auto tomorrow = m_calendar.startOfDay(now, 1);
    const auto first = m_calendar.startOfDay(now, 1 - historyDays);
    if (!tomorrow || !first) {
        return;
    }
    const TimeSpan window(*first, *tomorrow);
    m_asked = true;
    m_reader.ask(
        [now, window](const LogStore& store) {
            Logged logged;
            logged.now = now;
            logged.incidents = orNothing([&] { return store.incidents(window); });
            logged.spans = orNothing([&] { return store.spans(window); });
            logged.context = orNothing([&] { return store.latestContext(now + 1); });
            return logged;
        },
        [this, guard = QPointer<PanelModel>(this)](const Logged& logged) {
            if (!guard) {
                return;
            }
            m_asked = false;
            // Never older than what is shown (one read at a time), so shown even when another
            // refresh was asked meanwhile: a log that is always slower than the cycles still
            // fills the panel.
            showLogged(logged);
            if (m_askAgain) {
                refreshLogged();
            }
        });
}

void PanelModel::showLogged(Logged logged) {
    m_logged = std::move(logged);
    m_countedTo = holdsTheOpenIncident() ? m_liveTime : m_logged->now;
    if (!countLogged()) {
        return;
    }
    const std::vector<StoredIncident>& stored = m_logged->incidents;
    m_incidents = HistoryWindow::visible(stored);
    if (m_incidents.size() > incidentLimit) {
        m_incidents.resize(incidentLimit);
    }
    Q_EMIT incidentsChanged();
    m_context = m_logged->context;
    Q_EMIT contextChanged();
    m_otherCopies = m_findOtherCopies();
    Q_EMIT otherCopiesChanged();

    if (m_selected) {
        // Among every incident read, not only those listed: it may have dropped below the 50.
        const auto found =
            std::find_if(stored.begin(), stored.end(),
                         [&](const StoredIncident& row) { return row.id == m_selected->id; });
        assignSelected(found == stored.end() ? std::nullopt : std::optional(*found));
    }
    Q_EMIT layoutChangeNeeded();
    Q_EMIT loggedShown();
}

bool PanelModel::countLogged() {
    const Instant now = m_countedTo;
    const auto today = m_calendar.startOfDay(now);
    const auto tomorrow = m_calendar.startOfDay(now, 1);
    if (!today || !tomorrow) {
        return false;
    }
    std::vector<Incident> incidents;
    for (const StoredIncident& row : m_logged->incidents) {
        incidents.push_back(row.incident);
    }
    m_timeline = StatusTimeline::slots(TimeSpan(*today, *tomorrow), timelineSlots, now,
                                       m_logged->spans, incidents);
    Q_EMIT timelineChanged();
    m_heatmap = DayHeatmap::days(historyDays, now, m_calendar, m_logged->spans, incidents);
    Q_EMIT heatmapChanged();
    m_monthSummary = MonthSummary::text(m_heatmap, incidents, now);
    m_incidentCounts = MonthSummary::counts(m_heatmap, incidents, now);
    Q_EMIT monthSummaryChanged();
    return true;
}

void PanelModel::showAll(bool show) {
    m_showingAll = show;
    Q_EMIT showingAllChanged();
    if (!show) {
        assignSelected(std::nullopt);
    }
    Q_EMIT layoutChangeNeeded();
}

void PanelModel::setShowingAll(bool showingAll) {
    m_showingAll = showingAll;
    Q_EMIT showingAllChanged();
    Q_EMIT layoutChangeNeeded();
}

void PanelModel::setSelected(std::optional<StoredIncident> selected) {
    assignSelected(std::move(selected));
    Q_EMIT layoutChangeNeeded();
}

void PanelModel::assignSelected(std::optional<StoredIncident> selected) {
    m_selected = std::move(selected);
    Q_EMIT selectedChanged();
}

} // namespace skelvane
