import QtQuick
import Skelvane.Theme
import Skelvane.Panel

// One incident in a list: its badge, title and subtitle, and its duration on the right (red
// while open). 40 px high; the highlight reaches 8 px beyond the text column; a click or the
// keyboard opens it.
PressableItem {
    id: row
    // A row's values, from PanelIncidents.
    required property var incident

    markInset: 8
    implicitHeight: 40
    Accessible.role: Accessible.Button
    Accessible.name: incident.accessibleName
    Accessible.description: PanelTexts.showsDetails
    Accessible.onPressAction: row.activated()

    HoverHighlight {
        x: -8
        width: parent.width + 16
        height: parent.height
        active: mouse.containsMouse
    }
    SymbolBadge {
        id: badge
        anchors.verticalCenter: parent.verticalCenter
        size: 24
        symbol: row.incident.symbol
        fill: Style.tone(row.incident.tone)
    }
    Column {
        anchors.left: badge.right
        anchors.leftMargin: 10
        anchors.right: durationText.left
        anchors.rightMargin: 6
        anchors.verticalCenter: parent.verticalCenter
        spacing: 1
        Text {
            width: parent.width
            text: row.incident.title
            font: Style.body
            color: Colors.primary
            elide: Text.ElideRight
        }
        Text {
            width: parent.width
            text: row.incident.subtitle
            font: Style.footnote
            color: Colors.secondary
            elide: Text.ElideRight
        }
    }
    Text {
        id: durationText
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        text: row.incident.duration
        font: Style.callout
        color: row.incident.open ? Colors.down : Colors.secondary
    }
    MouseArea {
        id: mouse
        x: -8
        width: parent.width + 16
        height: parent.height
        hoverEnabled: true
        onClicked: row.activated()
    }
}
