#pragma once

#include "copies/AppCopy.h"
#include "model/Instant.h"
#include "model/NetworkContext.h"
#include "monitor/MonitorEngine.h"
#include "panel/DaySummary.h"
#include "panel/LiveReading.h"
#include "panel/LiveStatusText.h"
#include "panel/MonthSummary.h"
#include "panel/PeriodState.h"
#include "records/StoredIncident.h"
#include "texts/ZonedCalendar.h"

#include <QObject>
#include <QPointer>

#include <chrono>
#include <functional>
#include <optional>
#include <vector>

namespace skelvane {

class LogReader;
class LogStore;
class LogWriter;

// The one model behind the drop-down panel: the engine's live state and the last 30 days of the
// log turned into what the panel shows, and the panel's page (overview, all incidents, one
// incident). Lives on the main thread, which never reads the log itself: the live values come
// from the engine at once, the logged ones when the log reader answers, and until then the
// panel shows what it has. Every published value has a change signal that fires on every
// assignment; the views read them through PanelOverview and PanelIncidents.
//
// It follows the engine after every cycle and pause: with a full refresh() while the panel is
// visible, with refreshLive() alone while it is hidden, so a hidden panel reads no log.
class PanelModel final : public QObject {
    Q_OBJECT

public:
    using Clock = std::function<Instant()>;
    // The other copies of the program that conflict with this one.
    using OtherCopiesFinder = std::function<std::vector<AppCopy>()>;

    // Days of history shown, and the most incidents listed.
    static constexpr int historyDays = 30;
    static constexpr std::size_t incidentLimit = 50;
    // Slots of today's timeline.
    static constexpr int timelineSlots = 96;

    // The log is read through `reader`. `monitor` may be null (no live status then) and is held
    // weakly. `calendar` is the user's, for day boundaries; `clock` gives the current instant for
    // every computation.
    PanelModel(LogWriter& writer, LogReader& reader, MonitorEngine* monitor, ZonedCalendar calendar,
               Clock clock, OtherCopiesFinder findOtherCopies, QObject* parent = nullptr);

    // Takes the live status at once and asks the log for the last 30 days; returns without
    // waiting for the log. Once it answers, the logged values follow: a failed read gives empty
    // lists or no context, without a message; a selected incident is replaced by its fresh row,
    // or dropped when the read no longer holds it; and layoutChangeNeeded fires. One read runs
    // at a time: what is asked meanwhile is read once it answers.
    void refresh();
    // As refresh(), but the log is asked only once every write posted so far went through the
    // store, so that the answer holds them.
    void refreshAfterWrites();
    // No read of the log is asked, waiting for the log's writes or running: the logged values
    // stand for the latest refresh.
    bool isCurrent() const;
    // Runs the event loop until isCurrent(), or the limit passed: true when current. For the
    // debug snapshots and tests; the program itself never waits for the log.
    bool waitUntilCurrent(std::chrono::milliseconds limit);
    // The live status, reading and paused flag from the engine; reads no log.
    void refreshLive();
    // Shows or leaves the all-incidents page; leaving it also drops the selected incident. Ends
    // with layoutChangeNeeded.
    void showAll(bool show);

    const LiveStatusText& status() const { return m_status; }
    const LiveReading& reading() const { return m_reading; }
    const std::optional<NetworkContext>& context() const { return m_context; }
    bool showingAll() const { return m_showingAll; }
    // Sets the page; both end with layoutChangeNeeded.
    void setShowingAll(bool showingAll);
    const std::vector<PeriodState>& timeline() const { return m_timeline; }
    const std::vector<DaySummary>& heatmap() const { return m_heatmap; }
    // Newest first, at most 50.
    const std::vector<StoredIncident>& incidents() const { return m_incidents; }
    const std::string& monthSummary() const { return m_monthSummary; }
    // The outages and slowdowns of the history, each once; set with monthSummary.
    const MonthSummary::Counts& incidentCounts() const { return m_incidentCounts; }
    const std::optional<StoredIncident>& selected() const { return m_selected; }
    void setSelected(std::optional<StoredIncident> selected);
    bool isPaused() const { return m_isPaused; }
    const std::vector<AppCopy>& otherCopies() const { return m_otherCopies; }

    // Where the panel's edits (report marks) are written.
    LogWriter& writer() const { return m_writer; }
    const ZonedCalendar& calendar() const { return m_calendar; }
    MonitorEngine* monitor() const { return m_monitor; }
    // The current instant of the model's clock.
    Instant now() const { return m_clock(); }
    // The instant the logged values (today's timeline, the days, the rows' durations) are
    // counted to: that of the live status while the incident the engine has open is among them,
    // so that it goes on as the status says, also while the log does not answer; else that of
    // the read that gave them.
    Instant countedTo() const { return m_countedTo; }

    // True while the panel is on screen; set by whoever shows and hides it.
    bool isVisible() const { return m_isVisible; }
    void setVisible(bool visible) { m_isVisible = visible; }

Q_SIGNALS:
    // The panel window is to lay itself out again: its page or content changed.
    void layoutChangeNeeded();
    void statusChanged();
    void readingChanged();
    void contextChanged();
    void showingAllChanged();
    void timelineChanged();
    void heatmapChanged();
    void incidentsChanged();
    void monthSummaryChanged();
    void selectedChanged();
    void isPausedChanged();
    void otherCopiesChanged();
    // The log's answer to a read is shown (after layoutChangeNeeded).
    void loggedShown();
    // countedTo() moved on without a new read: the open incident grew with the live status
    // (after timelineChanged, heatmapChanged and monthSummaryChanged).
    void countedToChanged();

private:
    // What one read of the log gives: the incidents and spans of the 30 days that end with the
    // day of `now`, and the newest network recorded at or just before `now`.
    struct Logged {
        Instant now = 0;
        std::vector<StoredIncident> incidents;
        std::vector<TimeSpan> spans;
        std::optional<NetworkContext> context;
    };
    // Asks the log for what refresh() shows from it, unless a read runs: then once it answered.
    void refreshLogged();
    void showLogged(Logged logged);
    // The incident the engine has open is among the last read's. One it closed since stays
    // counted to where it was until the next read brings its end.
    bool holdsTheOpenIncident() const;
    // Today's timeline, the days and the month's summary, from the last read up to countedTo();
    // false when the calendar cannot place today.
    bool countLogged();
    // Runs one update after the engine's signals of one turn (a cycle can also open or close an
    // incident): the full refresh while visible, else the live status.
    void followEngine();
    void assignSelected(std::optional<StoredIncident> selected);

    LogWriter& m_writer;
    LogReader& m_reader;
    QPointer<MonitorEngine> m_monitor;
    ZonedCalendar m_calendar;
    Clock m_clock;
    OtherCopiesFinder m_findOtherCopies;
    bool m_isVisible = false;
    bool m_followPending = false;
    int m_waitingForWrites = 0;     // refreshes waiting for the log's writes before they read
    bool m_asked = false;           // a read was asked and has not answered
    bool m_askAgain = false;        // another refresh was asked meanwhile
    std::optional<Logged> m_logged; // the last read's answer
    Instant m_liveTime = 0;         // the instant of the live status
    Instant m_countedTo = 0;

    LiveStatusText m_status = LiveStatusText::starting();
    LiveReading m_reading;
    std::optional<NetworkContext> m_context;
    bool m_showingAll = false;
    std::vector<PeriodState> m_timeline;
    std::vector<DaySummary> m_heatmap;
    std::vector<StoredIncident> m_incidents;
    std::string m_monthSummary;
    MonthSummary::Counts m_incidentCounts;
    std::optional<StoredIncident> m_selected;
    bool m_isPaused = false;
    std::vector<AppCopy> m_otherCopies;
};

} // namespace skelvane
