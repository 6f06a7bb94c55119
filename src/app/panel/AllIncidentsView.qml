pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Skelvane.Panel

// Every incident of the last 30 days under a back header with their number; from eleven rows on
// the list scrolls in an area 420 px high.
Column {
    id: allIncidentsView
    required property PanelIncidents incidents

    BackHeader {
        width: parent.width
        title: "Incidents"
        trailing: String(allIncidentsView.incidents.count)
        onBack: allIncidentsView.incidents.back()
    }
    ScrollView {
        id: scroller
        // Wider by the rows' highlight on both sides; the scroll bar sits in the right one.
        x: -8
        width: parent.width + 16
        height: allIncidentsView.incidents.count * 40 > 420 ? 420 : list.implicitHeight
        contentWidth: availableWidth
        ScrollBar.vertical.policy: allIncidentsView.incidents.count * 40 > 420 ? ScrollBar.AlwaysOn
                                                             : ScrollBar.AlwaysOff
        clip: true
        Column {
            id: list
            x: 8
            // Clear of the scroll bar while there is one.
            width: scroller.availableWidth - 16 - (allIncidentsView.incidents.count * 40 > 420 ? 8 : 0)
            Repeater {
                model: allIncidentsView.incidents.all
                IncidentRow {
                    required property var incidentId
                    width: list.width
                    onActivated: allIncidentsView.incidents.open(incidentId)
                }
            }
        }
    }
    Item { width: 1; height: 6 }
}
