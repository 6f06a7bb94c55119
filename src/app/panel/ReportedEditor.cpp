/*
 * Keeps the edited values apart from the saved ones, and ties each save to its outcome by the
 * ticket that post() returns. save() stores that ticket with the values it handed over; follow()
 * and givenUp() compare incoming tickets with it, then move those values into the saved ones or
 * put the reason in the message. A further save replaces the pending one, so only the latest is
 * followed.
 */
#include "panel/ReportedEditor.h"

#include "store/LogWriter.h"

#include <algorithm>

namespace skelvane {

// m_savedNote is copied from m_note, so m_note must stay declared before it.
ReportedEditor::ReportedEditor(const StoredIncident& incident, LogWriter& writer, Instant now,
                               QObject* parent)
    : QObject(parent), m_incidentID(incident.id), m_writer(writer),
      m_reported(incident.reportedAt.has_value()),
      m_reportedAt(incident.reportedAt.value_or(std::max(incident.incident.start, now))),
      m_note(QString::fromStdString(incident.note.value_or(""))),
      m_savedReported(incident.reportedAt), m_savedNote(m_note) {
    connect(&m_writer, &LogWriter::submitted, this, &ReportedEditor::follow);
    connect(&m_writer, &LogWriter::unitGivenUp, this, &ReportedEditor::givenUp);
}

void ReportedEditor::setReported(bool reported) {
    m_reported = reported;
    Q_EMIT reportedChanged();
    Q_EMIT hasChangesChanged();
}

void ReportedEditor::setReportedAt(Instant reportedAt) {
    m_reportedAt = reportedAt;
    Q_EMIT reportedAtChanged();
    Q_EMIT hasChangesChanged();
}

void ReportedEditor::setNote(const QString& note) {
    m_note = note;
    Q_EMIT noteChanged();
    Q_EMIT hasChangesChanged();
}

void ReportedEditor::setMessage(const QString& message) {
    m_message = message;
    Q_EMIT messageChanged();
}

bool ReportedEditor::hasChanges() const {
    const std::optional<Instant> mark = m_reported ? std::optional(m_reportedAt) : std::nullopt;
    return mark != m_savedReported || m_note != m_savedNote;
}

void ReportedEditor::save() {
    const QString note = m_note.trimmed();
    const std::optional<Instant> at = m_reported ? std::optional(m_reportedAt) : std::nullopt;
    LogWrites unit;
    unit.reportMarks.push_back(
        {m_incidentID, at, note.isEmpty() ? std::nullopt : std::optional(note.toStdString())});
    // The values are kept with the ticket because the fields may be edited before the log answers;
    // follow() has to record what was written, not what is shown by then.
    m_pending = Pending{m_writer.post(std::move(unit)), at, note};
}

void ReportedEditor::follow(std::uint64_t ticket, const LogStore::Backlog& backlog) {
    // A later ticket counts too: with 5 pending, an empty backlog told for 7 settles 5, while one
    // told for 4 says nothing about it.
    if (!m_pending || ticket < m_pending->ticket) {
        return;
    }
    // Units are written in order: none waiting once its own went through means it is in.
    if (backlog.waiting > 0) {
        if (ticket == m_pending->ticket) {
            setMessage(couldNotSave + QString::fromStdString(backlog.errorInWords));
        }
        return;
    }
    // Cleared before any signal goes out, so a slot that calls save() again keeps its new pending
    // save.
    const Pending written = *std::exchange(m_pending, std::nullopt);
    if (std::find(backlog.unmarked.begin(), backlog.unmarked.end(), m_incidentID) !=
        backlog.unmarked.end()) {
        setMessage(couldNotSave + incidentGone);
        return;
    }
    m_savedReported = written.at;
    m_savedNote = written.note;
    // The note shows as written, unless it was edited further meanwhile.
    if (m_note.trimmed() == written.note) {
        setNote(written.note);
    } else {
        // setNote() announces hasChanges itself; on this branch only the saved values moved, so it
        // is announced here.
        Q_EMIT hasChangesChanged();
    }
    setMessage(savedText);
    Q_EMIT saved();
}

void ReportedEditor::givenUp(std::uint64_t ticket, const std::string& why) {
    if (m_pending && ticket == m_pending->ticket) {
        m_pending.reset();
        setMessage(couldNotSave + QString::fromStdString(why));
    }
}

} // namespace skelvane
