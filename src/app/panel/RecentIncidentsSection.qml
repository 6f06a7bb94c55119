import QtQuick
import Skelvane.Theme
import Skelvane.Panel

// The three newest incidents, or "None logged yet.", and from four incidents on the row that
// opens the all-incidents page.
Column {
    required property PanelIncidents incidents

    SectionHeader {
        width: parent.width
        title: "Recent incidents"
    }
    Text {
        visible: incidents.count === 0
        width: parent.width
        height: implicitHeight + 4
        text: "None logged yet."
        font.pixelSize: 12
        color: Colors.secondary
    }
    Repeater {
        model: incidents.recent
        IncidentRow {
            required property var modelData
            width: parent.width
            incident: modelData
            onActivated: incidents.open(modelData.id)
        }
    }
    MenuRow {
        visible: incidents.showsAllRow
        width: parent.width
        title: incidents.showAllTitle
        trailingSymbol: "chevron.right"
        onActivated: incidents.showAll()
    }
}
