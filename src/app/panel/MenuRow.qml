import QtQuick
import Skelvane.Theme

// A menu-like row: the title, and on the right the shortcut text and a symbol when given. Its
// highlight reaches 8 px beyond the panel's text column on both sides; a click anywhere on it
// calls `activated`, as the keyboard does.
PressableItem {
    id: row
    property string title
    property string shortcut
    property string trailingSymbol

    markInset: 8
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
        width: parent.width - trailing.implicitWidth - 8
        text: row.title
        font: Style.body
        color: Colors.primary
        elide: Text.ElideRight
    }
    Row {
        id: trailing
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        spacing: 6
        Text {
            anchors.verticalCenter: parent.verticalCenter
            visible: row.shortcut !== ""
            text: row.shortcut
            font: Style.body
            color: Colors.tertiary
        }
        SymbolText {
            anchors.verticalCenter: parent.verticalCenter
            visible: row.trailingSymbol !== ""
            symbol: row.trailingSymbol
            font.pixelSize: Style.chevronSymbol
            color: Colors.tertiary
        }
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
