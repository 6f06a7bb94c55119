pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Skelvane.Panel

// Every incident of the last 30 days under a back header with their number. Up to ten rows the
// list shows at its own height; beyond, it scrolls in an area 420 px high, and never takes more
// than the page's room, so that the header always stays in view.
Column {
    id: allIncidentsView
    required property PanelIncidents incidents
    // The greatest height the page may take.
    property real room: Infinity

    bottomPadding: 6

    BackHeader {
        id: header
        width: parent.width
        title: PanelTexts.incidents
        trailing: String(allIncidentsView.incidents.count)
        onBack: allIncidentsView.incidents.back()
    }
    Flickable {
        id: list
        objectName: "incidentList"
        // Wider than the column by the rows' highlight on each side, which the clip keeps.
        x: -8
        width: parent.width + 16
        height: Math.max(0, Math.min(rows.implicitHeight > 420 ? 420 : rows.implicitHeight,
                                     allIncidentsView.room - header.height
                                     - allIncidentsView.bottomPadding))
        contentWidth: width
        contentHeight: rows.implicitHeight
        interactive: contentHeight > height
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        ScrollBar.vertical: ScrollBar {
            policy: list.interactive ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff
        }
        Column {
            id: rows
            x: 8
            width: list.width - 16
            Repeater {
                model: allIncidentsView.incidents.all
                IncidentRow {
                    required property var incidentId
                    width: rows.width
                    onActivated: allIncidentsView.incidents.open(incidentId)
                }
            }
        }
    }
}
