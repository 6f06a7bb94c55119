pragma ComponentBehavior: Bound
import QtQuick
import Skelvane.Theme
import Skelvane.Panel

// The three newest incidents, or "None logged yet.", and from four incidents on the row that
// opens the all-incidents page.
Column {
    id: recentIncidentsSection
    required property PanelIncidents incidents

    SectionHeader {
        width: parent.width
        title: PanelTexts.recentIncidents
    }
    Text {
        visible: recentIncidentsSection.incidents.count === 0
        width: parent.width
        height: implicitHeight + 4
        text: PanelTexts.noIncidents
        font: Style.callout
        color: Colors.secondary
    }
    Repeater {
        model: recentIncidentsSection.incidents.recent
        IncidentRow {
            required property var incidentId
            width: parent.width
            onActivated: recentIncidentsSection.incidents.open(incidentId)
        }
    }
    MenuRow {
        visible: recentIncidentsSection.incidents.showsAllRow
        width: parent.width
        title: recentIncidentsSection.incidents.showAllTitle
        trailingSymbol: "chevron.right"
        onActivated: recentIncidentsSection.incidents.showAll()
    }
}
