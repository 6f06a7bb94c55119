/*
 * Drives a month page and a time field over the editor's `reportedAt`, which is the only store of
 * the chosen instant. Picks are combined with the part left unchanged, passed through MonthGrid
 * with the allowed range and written to the editor, whose signal then comes back as `changed`. The
 * page getters all call MonthGrid with the same arguments, so title, blanks, days and neighbours
 * describe one month.
 */
#include "panel/ReportedDatePicker.h"

#include "panel/MonthGrid.h"
#include "panel/PanelTexts.h"
#include "panel/ReportedEditor.h"
#include "texts/ZonedCalendar.h"

#include <QRegularExpression>

namespace skelvane {

namespace {

QString qtext(std::string_view value) {
    return QString::fromUtf8(value.data(), qsizetype(value.size()));
}

} // namespace

// The page opens on the month of the time already chosen. After that only `showMonth` moves it; a
// pick leaves it where it is.
ReportedDatePicker::ReportedDatePicker(ReportedEditor& editor, TimeSpan range,
                                       const ZonedCalendar& calendar, QObject* parent)
    : QObject(parent), m_editor(editor), m_range(range), m_calendar(calendar),
      m_shown(editor.reportedAt()) {
    connect(&m_editor, &ReportedEditor::reportedAtChanged, this, &ReportedDatePicker::changed);
}

QString ReportedDatePicker::text() const {
    return qtext(m_calendar.format(m_editor.reportedAt(), "d MMM yyyy, HH:mm"));
}

QString ReportedDatePicker::time() const {
    return qtext(m_calendar.format(m_editor.reportedAt(), "HH:mm"));
}

QString ReportedDatePicker::monthTitle() const {
    return qtext(MonthGrid::month(m_shown, m_editor.reportedAt(), m_range, m_calendar).title);
}

QStringList ReportedDatePicker::weekdays() const {
    QStringList names;
    for (std::string_view name : MonthGrid::weekdays(m_calendar)) {
        names.append(qtext(name));
    }
    return names;
}

int ReportedDatePicker::leadingBlanks() const {
    return MonthGrid::month(m_shown, m_editor.reportedAt(), m_range, m_calendar).leadingBlanks;
}

QVariantList ReportedDatePicker::days() const {
    QVariantList list;
    for (const MonthGrid::Day& day :
         MonthGrid::month(m_shown, m_editor.reportedAt(), m_range, m_calendar).days) {
        list.append(QVariantMap{{"number", day.number},
                                {"start", day.start},
                                {"enabled", day.enabled},
                                {"selected", day.selected}});
    }
    return list;
}

bool ReportedDatePicker::hasPrevious() const {
    return MonthGrid::month(m_shown, m_editor.reportedAt(), m_range, m_calendar)
        .previous.has_value();
}

bool ReportedDatePicker::hasNext() const {
    return MonthGrid::month(m_shown, m_editor.reportedAt(), m_range, m_calendar).next.has_value();
}

// At the end of the range there is no neighbouring month: the page stays and no signal is sent.
void ReportedDatePicker::showMonth(std::optional<double> day) {
    if (day) {
        m_shown = *day;
        Q_EMIT changed();
    }
}

void ReportedDatePicker::previousMonth() {
    showMonth(MonthGrid::month(m_shown, m_editor.reportedAt(), m_range, m_calendar).previous);
}

void ReportedDatePicker::nextMonth() {
    showMonth(MonthGrid::month(m_shown, m_editor.reportedAt(), m_range, m_calendar).next);
}

void ReportedDatePicker::pickDay(double start) {
    // The chosen time is carried over as minutes since midnight: 14:05 is 845, which splits into
    // 845 / 60 = 14 and 845 % 60 = 5.
    const int minute = m_calendar.minuteOfDay(m_editor.reportedAt());
    m_editor.setReportedAt(MonthGrid::at(start, minute / 60, minute % 60, m_range, m_calendar));
}

bool ReportedDatePicker::setTime(const QString& time) {
    // The colon is optional and the hour may have one digit. "130" first tries 13 as the hour,
    // finds too few digits left for the minutes, and settles on 1:30. "24:00" and "12:60" do not
    // match.
    static const QRegularExpression form(QStringLiteral("^([01]?\\d|2[0-3]):?([0-5]\\d)$"));
    const QRegularExpressionMatch match = form.match(time.trimmed());
    const auto day = m_calendar.startOfDay(m_editor.reportedAt());
    // A day whose start the calendar cannot give is refused like unreadable text, so `*day` below
    // is dereferenced only when it has a value. The message is updated before the editor is
    // written, so an old one is gone by the time the new value is announced.
    m_timeMessage = match.hasMatch() && day ? QString() : PanelTexts::timeNotRead;
    Q_EMIT timeMessageChanged();
    if (!m_timeMessage.isEmpty()) {
        return false;
    }
    m_editor.setReportedAt(MonthGrid::at(*day, match.captured(1).toInt(), match.captured(2).toInt(),
                                         m_range, m_calendar));
    return true;
}

} // namespace skelvane
