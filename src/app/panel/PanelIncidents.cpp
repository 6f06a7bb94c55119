/*
 * Turns the model's incident list into display rows for two list models, one holding the full list
 * and one its first few entries. Row texts are built again from scratch when the incidents change
 * or the instant they are counted to moves on. Navigation goes the other way: calls here only set
 * the model's page or selection, and the model's signals bring the result back through `changed`.
 */
#include "panel/PanelIncidents.h"

#include "panel/IncidentRow.h"
#include "panel/PanelModel.h"
#include "panel/PanelTexts.h"
#include "texts/DurationText.h"

#include <algorithm>

namespace skelvane {

namespace {

QString text(std::string_view value) {
    return QString::fromUtf8(value.data(), qsizetype(value.size()));
}

} // namespace

PanelIncidents::PanelIncidents(PanelModel& model, QObject* parent)
    : QObject(parent), m_model(model), m_recent(new IncidentListModel(this)),
      m_all(new IncidentListModel(this)) {
    // Connected before `changed` below: Qt calls slots in connection order, so the rows are
    // already new when `changed` fires for new incidents.
    connect(&m_model, &PanelModel::incidentsChanged, this, &PanelIncidents::updateRows);
    connect(&m_model, &PanelModel::countedToChanged, this, &PanelIncidents::updateRows);
    for (auto signal : {&PanelModel::incidentsChanged, &PanelModel::showingAllChanged,
                        &PanelModel::selectedChanged}) {
        connect(&m_model, signal, this, &PanelIncidents::changed);
    }
    updateRows();
}

void PanelIncidents::updateRows() {
    // One instant for all rows, the one the model's timeline is counted to, so an open incident's
    // duration agrees with it.
    const Instant now = m_model.countedTo();
    std::vector<IncidentListModel::Row> rows;
    for (const StoredIncident& stored : m_model.incidents()) {
        const QString title = text(IncidentRow::title(stored.incident));
        const QString subtitle = text(IncidentRow::subtitle(stored, now, m_model.calendar()));
        const QString duration =
            text(DurationText::format(IncidentRow::duration(stored.incident, now)));
        rows.push_back({stored.id,
                        {
                            {"id", QVariant::fromValue<qint64>(stored.id)},
                            {"symbol", text(IncidentRow::badgeSymbol(stored.incident.kind))},
                            {"tone", text(IncidentRow::badgeTone(stored.incident.kind))},
                            {"title", title},
                            {"subtitle", subtitle},
                            {"duration", duration},
                            {"open", stored.incident.isOpen()},
                            {"accessibleName", title + ", " + subtitle + ", " + duration},
                        }});
    }
    m_all->update(rows);
    // Cuts the same vector after the full list took it; the minimum keeps two incidents at two
    // rows instead of padding them to three with empty ones.
    rows.resize(std::min(rows.size(), std::size_t(recentCount)));
    m_recent->update(rows);
}

int PanelIncidents::count() const {
    return int(m_model.incidents().size());
}

QString PanelIncidents::showAllTitle() const {
    return PanelTexts::showAll.arg(count());
}

bool PanelIncidents::showingAll() const {
    // Opening an incident leaves the model's flag set, so the selection has to be checked too.
    return m_model.showingAll() && !m_model.selected();
}

void PanelIncidents::open(qint64 id) {
    const auto& incidents = m_model.incidents();
    const auto found = std::find_if(incidents.begin(), incidents.end(),
                                    [id](const StoredIncident& row) { return row.id == id; });
    // An id that has left the list since the row was drawn does nothing.
    if (found != incidents.end()) {
        m_model.setSelected(*found);
    }
}

void PanelIncidents::showAll() {
    m_model.setShowingAll(true);
}

void PanelIncidents::back() {
    // Unlike setShowingAll(false), this also drops the selected incident.
    m_model.showAll(false);
}

} // namespace skelvane
