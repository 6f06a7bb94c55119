import QtQuick
import Skelvane.Theme

// A menu-like row: the title, and the shortcut text on the right when there is one. Its
// highlight reaches 8 px beyond the panel's text column on both sides; a click anywhere on it
// calls `activated`.
Item {
    id: row
    property string title
    property string shortcut

    signal activated()

    implicitHeight: 24
    Accessible.role: Accessible.Button
    Accessible.name: title
    Accessible.onPressAction: row.activated()

    HoverHighlight {
        x: -8
        width: parent.width + 16
        height: parent.height
        active: mouse.containsMouse
    }
    Text {
        anchors.verticalCenter: parent.verticalCenter
        width: parent.width - shortcutText.implicitWidth - 8
        text: row.title
        font: PanelStyle.row
        color: Colors.primary
        elide: Text.ElideRight
    }
    Text {
        id: shortcutText
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        text: row.shortcut
        font: PanelStyle.row
        color: Colors.tertiary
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
