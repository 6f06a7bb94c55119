#pragma once

#include "model/Instant.h"
#include "records/StoredIncident.h"
#include "store/LogStore.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <cstdint>
#include <optional>
#include <string>

namespace skelvane {

class LogWriter;

// The "Reported to my provider" editor of one incident: the mark, its time and a note being
// edited, what the log holds, and the outcome of the last save. Lives on the main thread, as long
// as the incident's page. Each change signal fires on every assignment.
class ReportedEditor final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the incident page")
    Q_PROPERTY(bool reported READ reported WRITE setReported NOTIFY reportedChanged)
    Q_PROPERTY(double reportedAt READ reportedAt WRITE setReportedAt NOTIFY reportedAtChanged)
    Q_PROPERTY(QString note READ note WRITE setNote NOTIFY noteChanged)
    Q_PROPERTY(QString message READ message NOTIFY messageChanged)
    Q_PROPERTY(bool hasChanges READ hasChanges NOTIFY hasChangesChanged)

public:
    // The outcomes of a save.
    static inline const QString savedText = QStringLiteral("Saved.");
    static inline const QString couldNotSave = QStringLiteral("Could not save: "); // then why
    static inline const QString incidentGone =
        QStringLiteral("this incident is no longer in the log.");

    // Starts from what the log holds; an unreported incident offers the later of its start and
    // `now` as the time of the report.
    ReportedEditor(const StoredIncident& incident, LogWriter& writer, Instant now,
                   QObject* parent = nullptr);

    bool reported() const { return m_reported; }
    void setReported(bool reported);
    Instant reportedAt() const { return m_reportedAt; }
    void setReportedAt(Instant reportedAt);
    const QString& note() const { return m_note; }
    void setNote(const QString& note);
    // The outcome of the last save; empty before the first.
    const QString& message() const { return m_message; }

    std::int64_t incidentID() const { return m_incidentID; }
    const std::optional<Instant>& savedReported() const { return m_savedReported; }

    // The mark (its time counting only while reported) or the untrimmed note differs from what
    // the log holds.
    bool hasChanges() const;

    // Hands the mark (none while not reported) and the note trimmed of white space at both ends
    // (none when that leaves it empty) to the log's writes, and returns at once. Once the log
    // holds them the note shows as written, the saved values follow, the message says "Saved."
    // and `saved` fires. While they wait for the log, when they are given up, or when the
    // incident's row is gone, only the message changes, to "Could not save: " and why; rows
    // that wait are still written once the log takes them (and "Saved." follows then).
    Q_INVOKABLE void save();

Q_SIGNALS:
    void reportedChanged();
    void reportedAtChanged();
    void noteChanged();
    void messageChanged();
    // With every assignment that can change it.
    void hasChangesChanged();
    // The log holds what the last save handed over.
    void saved();

private:
    void setMessage(const QString& message);
    void follow(std::uint64_t ticket, const LogStore::Backlog& backlog);
    void givenUp(std::uint64_t ticket, const std::string& why);

    // A save the log has not taken yet.
    struct Pending {
        std::uint64_t ticket;
        std::optional<Instant> at;
        QString note;
    };

    std::int64_t m_incidentID;
    LogWriter& m_writer;
    std::optional<Pending> m_pending;
    bool m_reported;
    Instant m_reportedAt;
    QString m_note;
    QString m_message;
    std::optional<Instant> m_savedReported;
    QString m_savedNote;
};

} // namespace skelvane
