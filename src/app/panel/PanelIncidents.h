#pragma once

#include "panel/IncidentListModel.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace skelvane {

class PanelModel;

// The panel's incident lists for QML: the overview's three newest and the all-incidents page,
// their rows made by the core's text makers whenever the model's incidents change, and the
// navigation the rows and the back button ask for. `changed` fires when the model's incidents or
// page change.
class PanelIncidents final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the panel overview")

    // Rows, newest first; each row's `incident` is a map of `id`, `symbol`, `tone` (down or
    // slow), `title`, `subtitle`, `duration`, `open` and `accessibleName`.
    Q_PROPERTY(skelvane::IncidentListModel* recent READ recent CONSTANT)
    Q_PROPERTY(skelvane::IncidentListModel* all READ all CONSTANT)
    Q_PROPERTY(int count READ count NOTIFY changed)
    // "Show all 7"; the row is shown from four incidents on.
    Q_PROPERTY(QString showAllTitle READ showAllTitle NOTIFY changed)
    Q_PROPERTY(bool showsAllRow READ showsAllRow NOTIFY changed)
    // The all-incidents page: while the model shows all and no incident is selected.
    Q_PROPERTY(bool showingAll READ showingAll NOTIFY changed)

public:
    // Rows shown on the overview.
    static constexpr int recentCount = 3;

    explicit PanelIncidents(PanelModel& model, QObject* parent = nullptr);

    IncidentListModel* recent() const { return m_recent; }
    IncidentListModel* all() const { return m_all; }
    int count() const;
    QString showAllTitle() const;
    bool showsAllRow() const { return count() > recentCount; }
    bool showingAll() const;

    // Opens the page of the listed incident with this row id.
    Q_INVOKABLE void open(qint64 id);
    // The "Show all" row.
    Q_INVOKABLE void showAll();
    // The all-incidents page's back button: to the overview.
    Q_INVOKABLE void back();

Q_SIGNALS:
    void changed();

private:
    void updateRows();

    PanelModel& m_model;
    IncidentListModel* m_recent;
    IncidentListModel* m_all;
};

} // namespace skelvane
