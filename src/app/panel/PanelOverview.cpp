/*
 * Turns the panel model's state into values QML can bind to. The getters keep nothing between
 * calls: they take the model's current value, pass it through a text or chart maker where one is
 * needed, and convert the result to Qt types. The constructor funnels the model's notifications
 * into `changed`, which makes the bindings read again and is relayed to the speed-test row. The
 * model is held by reference, so it must outlive this object.
 */
#include "panel/PanelOverview.h"

#include "panel/HistoryChart.h"
#include "panel/IncidentPage.h"
#include "panel/PanelIncidents.h"
#include "panel/PanelModel.h"
#include "panel/PanelSpeedTest.h"
#include "panel/PanelTexts.h"
#include "panel/StatusBlock.h"
#include "panel/TodayChart.h"
#include "platform/FileManager.h"
#include "texts/EnumText.h"

namespace skelvane {

namespace {

// The size is passed because a string_view need not end in a null character. `fromUtf8` copies the
// bytes, so the view may point into a temporary that dies at the end of the caller's expression.
QString text(std::string_view value) {
    return QString::fromUtf8(value.data(), qsizetype(value.size()));
}

} // namespace

// `sources` is moved from before the child objects are made, so their arguments come from
// `m_sources`. This works because members are initialised in the order the class declares them:
// `m_sources` must stay declared above `m_page` and `m_speedTest`. The three children have this
// object as their QObject parent, which deletes them.
PanelOverview::PanelOverview(PanelModel& model, PanelSources sources, QObject* parent)
    : QObject(parent), m_model(model), m_sources(std::move(sources)),
      m_incidents(new PanelIncidents(model, this)),
      m_page(new IncidentPage(model, m_sources.ukNationSet, this)),
      m_speedTest(new PanelSpeedTest(model, m_sources.speed, m_sources.minimumDownloadMbps, this)) {
    // The braced list is deduced as a single type, so a signal can join it only if its signature
    // is the same as the others'. A getter that reads a new model value needs that value's signal
    // here, or QML keeps showing the old one.
    for (auto signal :
         {&PanelModel::statusChanged, &PanelModel::readingChanged, &PanelModel::contextChanged,
          &PanelModel::isPausedChanged, &PanelModel::timelineChanged, &PanelModel::heatmapChanged,
          &PanelModel::monthSummaryChanged, &PanelModel::otherCopiesChanged}) {
        connect(&m_model, signal, this, &PanelOverview::changed);
    }
    // The speed-test row reads the plan's minimum and the clock on every evaluation: it is
    // evaluated again with everything else of the overview (each refresh, such as every showing,
    // and a change of the settings), not only when the runner publishes.
    connect(this, &PanelOverview::changed, m_speedTest, &PanelSpeedTest::changed);
}

QString PanelOverview::badgeSymbol() const {
    return text(StatusBlock::badgeSymbol(m_model.status().tone, m_model.isPaused()));
}

QString PanelOverview::tone() const {
    return text(toText(m_model.status().tone));
}

QString PanelOverview::headline() const {
    return text(m_model.status().headline);
}

QString PanelOverview::subtitle() const {
    return text(StatusBlock::subtitle(m_model.context()).value_or(""));
}

bool PanelOverview::showsFigures() const {
    return StatusBlock::showsFigures(m_model.status(), m_model.reading());
}

QString PanelOverview::detail() const {
    return text(m_model.status().detail);
}

QVariantList PanelOverview::figures() const {
    QVariantList list;
    // The thresholds are fetched on each read, so changed settings count at the next evaluation.
    // `thresholds` has no default, unlike the other callbacks in PanelSources, and must be set:
    // calling an empty std::function throws.
    for (const StatusBlock::Figure& figure :
         StatusBlock::figures(m_model.reading(), m_sources.thresholds())) {
        list.append(QVariantMap{
            {"value", text(figure.value)}, {"label", text(figure.label)}, {"over", figure.over}});
    }
    return list;
}

// Title and detail both come from this one hint, worked out anew for each, so they are empty or
// filled together as long as the model's copies stay the same.
std::optional<OtherCopies::Hint> PanelOverview::copiesHint() const {
    return OtherCopies::hint(m_model.otherCopies(), "Skelvane", m_sources.home,
                             OtherCopies::trashName(m_sources.region));
}

QString PanelOverview::copiesTitle() const {
    const auto hint = copiesHint();
    return hint ? text(hint->title) : QString();
}

QString PanelOverview::copiesDetail() const {
    const auto hint = copiesHint();
    return hint ? text(hint->detail) : QString();
}

// Only a count of exactly one takes the singular; zero gives the plural too.
QString PanelOverview::copiesToolTip() const {
    return m_model.otherCopies().size() == 1 ? PanelTexts::showsOtherCopy
                                             : PanelTexts::showsOtherCopies;
}

void PanelOverview::showCopies() const {
    // The file manager is optional: without one, "Show" does nothing.
    if (!m_sources.fileManager) {
        return;
    }
    QStringList paths;
    for (const AppCopy& copy : m_model.otherCopies()) {
        paths.append(text(copy.path));
    }
    m_sources.fileManager->showItems(paths);
}

QStringList PanelOverview::todayBars() const {
    QStringList list;
    for (PeriodState state : TodayChart::bars(m_model.timeline())) {
        list.append(text(toText(state)));
    }
    return list;
}

QString PanelOverview::todayNote() const {
    return text(TodayChart::note(m_model.heatmap()));
}

int PanelOverview::barCount() {
    return TodayChart::barCount;
}

QVariantList PanelOverview::hourMarks() {
    QVariantList marks;
    for (int position : TodayChart::hourMarks) {
        marks.append(QVariantMap{{QStringLiteral("position"), position},
                                 {QStringLiteral("label"), text(TodayChart::hourLabel(position))}});
    }
    return marks;
}

// The title is given the number of days the model holds, not a fixed 30, so it fits a shorter
// history.
QString PanelOverview::historyTitle() const {
    return text(HistoryChart::title(m_model.heatmap().size()));
}

QString PanelOverview::downtime() const {
    return text(HistoryChart::downtime(m_model.heatmap()));
}

QString PanelOverview::counts() const {
    const MonthSummary::Counts& counts = m_model.incidentCounts();
    return text(HistoryChart::counts(counts.outages, counts.slowdowns));
}

int PanelOverview::dayCount() const {
    return int(m_model.heatmap().size());
}

double PanelOverview::historyTop() const {
    return HistoryChart::axisTop(m_model.heatmap());
}

// The pieces are made against the same `historyTop` that QML reads for the axis and that
// `minuteMarks` uses for its grid lines. With another top here, the bars would no longer match the
// scale beside them.
QVariantList PanelOverview::segments() const {
    QVariantList list;
    for (const HistoryChart::Segment& piece :
         HistoryChart::segments(m_model.heatmap(), historyTop())) {
        list.append(QVariantMap{{"day", piece.day},
                                {"kind", text(toText(piece.kind))},
                                {"from", piece.from},
                                {"to", piece.to}});
    }
    return list;
}

QVariantList PanelOverview::minuteMarks() const {
    QVariantList list;
    for (const double minutes : HistoryChart::gridMinutes(historyTop())) {
        list.append(QVariantMap{{"minutes", minutes},
                                {"label", text(HistoryChart::minutesLabel(minutes))}});
    }
    return list;
}

QVariantList PanelOverview::weekMarks() const {
    const std::vector<DaySummary>& days = m_model.heatmap();
    QVariantList list;
    // Each value is an index into `days`, used both as the mark's position and to look up its
    // date: a 3 puts the label of `days[3]` at day 3. The lookup is unchecked, so the indices must
    // come from this same vector.
    for (int day : HistoryChart::weekStarts(days, m_model.calendar())) {
        list.append(QVariantMap{
            {"day", day},
            {"label",
             text(HistoryChart::shortDate(days[std::size_t(day)].day.start, m_model.calendar()))}});
    }
    return list;
}

QString PanelOverview::historyAccessibleName() const {
    return PanelTexts::historyAccessibleName.arg(dayCount());
}

QString PanelOverview::monthSummary() const {
    return text(m_model.monthSummary());
}

// The row names what pressing it will do, not the present state: while paused it reads "Resume
// monitoring".
QString PanelOverview::pauseTitle() const {
    return m_model.isPaused() ? PanelTexts::panelResume : PanelTexts::panelPause;
}

} // namespace skelvane
