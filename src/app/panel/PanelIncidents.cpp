#include "panel/PanelIncidents.h"

#include "panel/IncidentRow.h"
#include "panel/PanelModel.h"
#include "texts/DurationText.h"

#include <algorithm>

namespace skelvane {

namespace {

QString text(std::string_view value) {
    return QString::fromUtf8(value.data(), qsizetype(value.size()));
}

} // namespace

PanelIncidents::PanelIncidents(PanelModel& model, QObject* parent)
    : QObject(parent), m_model(model) {
    for (auto signal : {&PanelModel::incidentsChanged, &PanelModel::showingAllChanged,
                        &PanelModel::selectedChanged}) {
        connect(&m_model, signal, this, &PanelIncidents::changed);
    }
}

QVariantList PanelIncidents::rows(std::size_t limit) const {
    const Instant now = m_model.now();
    QVariantList list;
    const auto& incidents = m_model.incidents();
    for (std::size_t i = 0; i < std::min(limit, incidents.size()); ++i) {
        const StoredIncident& stored = incidents[i];
        const QString title = text(IncidentRow::title(stored.incident));
        const QString subtitle = text(IncidentRow::subtitle(stored, now, m_model.calendar()));
        const QString duration =
            text(DurationText::format(IncidentRow::duration(stored.incident, now)));
        list.append(QVariantMap{
            {"id", QVariant::fromValue<qint64>(stored.id)},
            {"symbol", text(IncidentRow::badgeSymbol(stored.incident.kind))},
            {"tone", text(IncidentRow::badgeTone(stored.incident.kind))},
            {"title", title},
            {"subtitle", subtitle},
            {"duration", duration},
            {"open", stored.incident.isOpen()},
            {"accessibleName", title + ", " + subtitle + ", " + duration},
        });
    }
    return list;
}

QVariantList PanelIncidents::recent() const {
    return rows(recentCount);
}

QVariantList PanelIncidents::all() const {
    return rows(m_model.incidents().size());
}

int PanelIncidents::count() const {
    return int(m_model.incidents().size());
}

QString PanelIncidents::showAllTitle() const {
    return QStringLiteral("Show all %1").arg(count());
}

bool PanelIncidents::showingAll() const {
    return m_model.showingAll() && !m_model.selected();
}

void PanelIncidents::open(qint64 id) {
    const auto& incidents = m_model.incidents();
    const auto found = std::find_if(incidents.begin(), incidents.end(),
                                    [id](const StoredIncident& row) { return row.id == id; });
    if (found != incidents.end()) {
        m_model.setSelected(*found);
    }
}

void PanelIncidents::showAll() {
    m_model.setShowingAll(true);
}

void PanelIncidents::back() {
    m_model.showAll(false);
}

} // namespace skelvane
