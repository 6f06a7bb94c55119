#pragma once

#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace skelvane {

class PanelModel;

// The panel's incident lists for QML: the overview's three newest and the all-incidents page,
// their rows computed by the core's text makers on every read, and the navigation the rows and
// the back button ask for. `changed` fires when the model's incidents or page change.
class PanelIncidents final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the panel overview")

    // Rows: maps of `id`, `symbol`, `tone` (down or slow), `title`, `subtitle`, `duration`,
    // `open` and `accessibleName`; newest first.
    Q_PROPERTY(QVariantList recent READ recent NOTIFY changed)
    Q_PROPERTY(QVariantList all READ all NOTIFY changed)
    Q_PROPERTY(int count READ count NOTIFY changed)
    // "Show all 7"; the row is shown from four incidents on.
    Q_PROPERTY(QString showAllTitle READ showAllTitle NOTIFY changed)
    Q_PROPERTY(bool showsAllRow READ showsAllRow NOTIFY changed)
    // The all-incidents page: while the model shows all and no incident is selected.
    Q_PROPERTY(bool showingAll READ showingAll NOTIFY changed)

public:
    // Rows shown on the overview, and from how many rows the all-incidents list scrolls.
    static constexpr int recentCount = 3;

    explicit PanelIncidents(PanelModel& model, QObject* parent = nullptr);

    QVariantList recent() const;
    QVariantList all() const;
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
    QVariantList rows(std::size_t limit) const;

    PanelModel& m_model;
};

} // namespace skelvane
