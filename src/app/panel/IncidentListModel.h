#pragma once

#include <QAbstractListModel>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <vector>

namespace skelvane {

// One of the panel's incident lists for QML, keyed by the incident's row id: a refresh changes
// only the rows that changed (their data, or rows inserted, moved or removed), so a row keeps its
// delegate, and a press on it, across the refreshes the open panel makes after every check.
class IncidentListModel final : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the panel's incident lists")

public:
    enum Role { IdRole = Qt::UserRole + 1, IncidentRole };

    // A row: its incident's row id and its values (see PanelIncidents).
    struct Row {
        qint64 id = 0;
        QVariantMap values;
    };

    explicit IncidentListModel(QObject* parent) : QAbstractListModel(parent) {}

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // Makes the list `rows` (ids unique) by the fewest changes to the rows held.
    void update(const std::vector<Row>& rows);

private:
    int indexOf(qint64 id, int from) const;

    std::vector<Row> m_rows;
};

} // namespace skelvane
