pragma ComponentBehavior: Bound
import QtQuick
import Skelvane.Panel

// Every incident of the last 30 days under a back header with their number, at the list's full
// height: the panel grows with it and scrolls once the screen's height cuts it.
Column {
    id: allIncidentsView
    required property PanelIncidents incidents

    BackHeader {
        width: parent.width
        title: "Incidents"
        trailing: String(allIncidentsView.incidents.count)
        onBack: allIncidentsView.incidents.back()
    }
    Column {
        id: list
        width: parent.width
        Repeater {
            model: allIncidentsView.incidents.all
            IncidentRow {
                required property var incidentId
                width: list.width
                onActivated: allIncidentsView.incidents.open(incidentId)
            }
        }
    }
    Item { width: 1; height: 6 }
}
