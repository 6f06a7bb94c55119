#pragma once

#include "model/TimeSpan.h"

#include <QObject>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace skelvane {

class ReportedEditor;
class ZonedCalendar;

// The compact date picker of the report's time: the chosen date and time as text, a month page
// of days to pick from, and the time of day. Every pick writes the editor's `reportedAt`, kept
// within the allowed range. Lives with the incident page's editor.
class ReportedDatePicker final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the incident page")

    Q_PROPERTY(QString text READ text NOTIFY changed) // "12 Jun 2024, 14:05"
    Q_PROPERTY(QString time READ time NOTIFY changed) // "14:05"
    Q_PROPERTY(QString monthTitle READ monthTitle NOTIFY changed)
    Q_PROPERTY(QStringList weekdays READ weekdays CONSTANT)
    Q_PROPERTY(int leadingBlanks READ leadingBlanks NOTIFY changed)
    // Maps of `number`, `start` (seconds since 1970), `enabled` and `selected`.
    Q_PROPERTY(QVariantList days READ days NOTIFY changed)
    Q_PROPERTY(bool hasPrevious READ hasPrevious NOTIFY changed)
    Q_PROPERTY(bool hasNext READ hasNext NOTIFY changed)
    // Why the last time typed was not taken; empty once a time is taken.
    Q_PROPERTY(QString timeMessage READ timeMessage NOTIFY timeMessageChanged)

public:
    // `calendar` must outlive the picker.
    ReportedDatePicker(ReportedEditor& editor, TimeSpan range, const ZonedCalendar& calendar,
                       QObject* parent = nullptr);

    QString text() const;
    QString time() const;
    QString monthTitle() const;
    QStringList weekdays() const;
    int leadingBlanks() const;
    QVariantList days() const;
    bool hasPrevious() const;
    bool hasNext() const;
    QString timeMessage() const { return m_timeMessage; }

    // The month page before or after the one shown.
    Q_INVOKABLE void previousMonth();
    Q_INVOKABLE void nextMonth();
    // The day that starts at `start`, at the time of day already chosen.
    Q_INVOKABLE void pickDay(double start);
    // A time of day on the chosen day, typed as "09:30", "9:30", "0930" or "930"; for another
    // text false, nothing changes and `timeMessage` says so.
    Q_INVOKABLE bool setTime(const QString& time);

Q_SIGNALS:
    void changed();
    // Apart from `changed`, so that a time that is not taken stays in the field to be mended.
    void timeMessageChanged();

private:
    void showMonth(std::optional<double> day);

    ReportedEditor& m_editor;
    TimeSpan m_range;
    const ZonedCalendar& m_calendar;
    double m_shown; // a day of the month page shown
    QString m_timeMessage;
};

} // namespace skelvane
