#include "panel/ReportedEditor.h"

#include "store/LogStore.h"

#include <algorithm>
#include <exception>

namespace skelvane {

ReportedEditor::ReportedEditor(const StoredIncident& incident, LogStore& store, Instant now,
                               QObject* parent)
    : QObject(parent), m_incidentID(incident.id), m_store(store),
      m_reported(incident.reportedAt.has_value()),
      m_reportedAt(incident.reportedAt.value_or(std::max(incident.incident.start, now))),
      m_note(QString::fromStdString(incident.note.value_or(""))),
      m_savedReported(incident.reportedAt), m_savedNote(m_note) {}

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

bool ReportedEditor::save() {
    const QString note = m_note.trimmed();
    const std::optional<Instant> at = m_reported ? std::optional(m_reportedAt) : std::nullopt;
    try {
        const bool written = m_store.markReported(
            m_incidentID, at, note.isEmpty() ? std::nullopt : std::optional(note.toStdString()));
        if (!written) {
            setMessage(couldNotSave + incidentGone);
            return false;
        }
    } catch (const std::exception& error) {
        setMessage(couldNotSave + QString::fromStdString(LogStoreError::inWords(error)));
        return false;
    }
    m_savedReported = at;
    m_savedNote = note;
    setNote(note);
    setMessage(savedText);
    return true;
}

} // namespace skelvane
