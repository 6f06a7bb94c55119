#pragma once

#include "panel/IncidentPage.h"
#include "panel/PanelIncidents.h"
#include "panel/PanelSources.h"
#include "panel/PanelSpeedTest.h"

#include <QObject>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include "copies/OtherCopies.h"

#include <optional>

namespace skelvane {

class PanelModel;

// The overview page's values for QML, computed from the panel model by the core's text makers
// on every read: the status block with its badge and live figures, the other-copies warning,
// today's bars and note, the 30-day history's pieces, axes and header, and the pause row's
// title; and the objects behind the incident lists, the incident page and the speed-test row.
// Its rows ask the rest of the program by signal; the panel never acts on the program itself.
// `changed` fires whenever one of the model's values it reads changes.
class PanelOverview final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the panel controller")

    // Status block.
    Q_PROPERTY(QString badgeSymbol READ badgeSymbol NOTIFY changed)
    Q_PROPERTY(QString tone READ tone NOTIFY changed) // good, slow, down or idle
    Q_PROPERTY(QString headline READ headline NOTIFY changed)
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY changed) // empty: none
    Q_PROPERTY(bool showsFigures READ showsFigures NOTIFY changed)
    Q_PROPERTY(QString detail READ detail NOTIFY changed)
    // Router, Internet, Loss: maps of `value`, `label` and `over`.
    Q_PROPERTY(QVariantList figures READ figures NOTIFY changed)
    // The other-copies warning; empty texts: no other copies, no warning.
    Q_PROPERTY(QString copiesTitle READ copiesTitle NOTIFY changed)
    Q_PROPERTY(QString copiesDetail READ copiesDetail NOTIFY changed)
    Q_PROPERTY(QString copiesToolTip READ copiesToolTip NOTIFY changed)
    // Today: barCount states (down, slow, good, unmonitored, future) and the note.
    Q_PROPERTY(QStringList todayBars READ todayBars NOTIFY changed)
    Q_PROPERTY(QString todayNote READ todayNote NOTIFY changed)
    Q_PROPERTY(int barCount READ barCount CONSTANT)
    // The x axis's marks: maps of `position` (in bars from the left) and `label` (the hour).
    Q_PROPERTY(QVariantList hourMarks READ hourMarks CONSTANT)
    // History.
    Q_PROPERTY(QString historyTitle READ historyTitle NOTIFY changed)
    Q_PROPERTY(QString downtime READ downtime NOTIFY changed)
    Q_PROPERTY(QString counts READ counts NOTIFY changed)
    Q_PROPERTY(int dayCount READ dayCount NOTIFY changed)
    Q_PROPERTY(double historyTop READ historyTop NOTIFY changed) // minutes
    // Maps of `day`, `kind` (down, slow, good), `from` and `to` (minutes).
    Q_PROPERTY(QVariantList segments READ segments NOTIFY changed)
    // Maps of `minutes` and `label` for the y axis's grid lines.
    Q_PROPERTY(QVariantList minuteMarks READ minuteMarks NOTIFY changed)
    // Maps of `day` (index) and `label` for the days that begin a week.
    Q_PROPERTY(QVariantList weekMarks READ weekMarks NOTIFY changed)
    Q_PROPERTY(QString historyAccessibleName READ historyAccessibleName NOTIFY changed)
    Q_PROPERTY(QString monthSummary READ monthSummary NOTIFY changed)
    // The pause row's title.
    Q_PROPERTY(QString pauseTitle READ pauseTitle NOTIFY changed)
    // The incident lists, the incident page and the speed-test row.
    Q_PROPERTY(skelvane::PanelIncidents* incidents READ incidents CONSTANT)
    Q_PROPERTY(skelvane::IncidentPage* page READ page CONSTANT)
    Q_PROPERTY(skelvane::PanelSpeedTest* speedTest READ speedTest CONSTANT)

public:
    PanelOverview(PanelModel& model, PanelSources sources, QObject* parent = nullptr);

    QString badgeSymbol() const;
    QString tone() const;
    QString headline() const;
    QString subtitle() const;
    bool showsFigures() const;
    QString detail() const;
    QVariantList figures() const;
    QString copiesTitle() const;
    QString copiesDetail() const;
    QString copiesToolTip() const;
    QStringList todayBars() const;
    QString todayNote() const;
    static int barCount();
    static QVariantList hourMarks();
    QString historyTitle() const;
    QString downtime() const;
    QString counts() const;
    int dayCount() const;
    double historyTop() const;
    QVariantList segments() const;
    QVariantList minuteMarks() const;
    QVariantList weekMarks() const;
    QString historyAccessibleName() const;
    QString monthSummary() const;
    QString pauseTitle() const;
    PanelIncidents* incidents() const { return m_incidents; }
    IncidentPage* page() const { return m_page; }
    PanelSpeedTest* speedTest() const { return m_speedTest; }

    // The menu rows; "Settings…" also on Ctrl+,.
    Q_INVOKABLE void openSettings() { Q_EMIT settingsRequested(); }
    Q_INVOKABLE void togglePause() { Q_EMIT togglePauseRequested(); }
    Q_INVOKABLE void exportReport() { Q_EMIT exportReportRequested(); }
    // "Show" of the other-copies warning: every copy selected in the file manager.
    Q_INVOKABLE void showCopies() const;

Q_SIGNALS:
    void changed();
    // The "Settings…" row or Ctrl+, on the overview.
    void settingsRequested();
    // The "Pause monitoring" or "Resume monitoring" row.
    void togglePauseRequested();
    // The "Export report…" row.
    void exportReportRequested();

private:
    std::optional<OtherCopies::Hint> copiesHint() const;

    PanelModel& m_model;
    PanelSources m_sources;
    PanelIncidents* m_incidents;
    IncidentPage* m_page;
    PanelSpeedTest* m_speedTest;
};

} // namespace skelvane
