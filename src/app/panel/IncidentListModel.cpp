/*
 * Serves a flat list of incidents to views and brings it in line with a new list step by step.
 * Each step changes the rows between the matching begin and end calls of the Qt model, so views
 * can follow it and keep their delegates. After the removals, places are settled from the top
 * down.
 */
#include "panel/IncidentListModel.h"

#include <algorithm>
#include <unordered_set>

namespace skelvane {

int IncidentListModel::rowCount(const QModelIndex& parent) const {
    // A valid parent is a row, and rows have no children in a flat list.
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant IncidentListModel::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) {
        return {};
    }
    const Row& row = m_rows[std::size_t(index.row())];
    switch (role) {
    case IdRole:
        return QVariant::fromValue(row.id);
    case IncidentRole:
        return row.values;
    default:
        return {};
    }
}

QHash<int, QByteArray> IncidentListModel::roleNames() const {
    return {{IdRole, "incidentId"}, {IncidentRole, "incident"}};
}

int IncidentListModel::indexOf(qint64 id, int from) const {
    for (int i = from; i < int(m_rows.size()); ++i) {
        if (m_rows[std::size_t(i)].id == id) {
            return i;
        }
    }
    return -1;
}

void IncidentListModel::update(const std::vector<Row>& rows) {
    // First the rows that went, so that every row left is one of the new ones.
    std::unordered_set<qint64> wanted;
    for (const Row& row : rows) {
        wanted.insert(row.id);
    }
    // Runs backwards because erasing a row shifts only the rows after it, which have been checked
    // already.
    for (int i = int(m_rows.size()) - 1; i >= 0; --i) {
        if (!wanted.contains(m_rows[std::size_t(i)].id)) {
            beginRemoveRows({}, i, i);
            m_rows.erase(m_rows.begin() + i);
            endRemoveRows();
        }
    }
    // Then, place by place, the row that belongs there: kept, moved up or new.
    for (int i = 0; i < int(rows.size()); ++i) {
        const Row& row = rows[std::size_t(i)];
        // Places before i are settled, so the search starts at i and a row found elsewhere can
        // only move up.
        const int at = indexOf(row.id, i);
        if (at < 0) {
            beginInsertRows({}, i, i);
            m_rows.insert(m_rows.begin() + i, row);
            endInsertRows();
            continue;
        }
        if (at != i) {
            // Held 1, 2, 3 and wanted 3, 1, 2: at place 0, id 3 is found at 2, and the rotation
            // puts it first while 1 and 2 each slide down one.
            beginMoveRows({}, at, at, {}, i);
            std::rotate(m_rows.begin() + i, m_rows.begin() + at, m_rows.begin() + at + 1);
            endMoveRows();
        }
        // Inserted rows do not get here: they came with their new values.
        if (m_rows[std::size_t(i)].values != row.values) {
            m_rows[std::size_t(i)].values = row.values;
            Q_EMIT dataChanged(index(i), index(i), {IncidentRole});
        }
    }
}

} // namespace skelvane
