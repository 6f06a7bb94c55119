import QtQuick
import QtQuick.Controls.Basic
import Skelvane.Theme
import Skelvane.Panel

// A sub-page's header: the round back button, the title and a note on the right; 10 px below.
Item {
    id: header
    property string title
    property string trailing

    signal back()

    implicitHeight: 22 + 10
    PressableItem {
        id: backButton
        objectName: "back"
        width: 22
        height: 22
        markRadius: 11
        Accessible.role: Accessible.Button
        Accessible.name: PanelTexts.back
        Accessible.onPressAction: header.back()
        onActivated: header.back()
        Rectangle {
            anchors.fill: parent
            radius: 11
            color: Style.tint(0.08)
        }
        SymbolText {
            anchors.centerIn: parent
            font.pixelSize: Style.chevronSymbol
            color: Colors.secondary
            symbol: "chevron.left"
        }
        MouseArea {
            id: backMouse
            anchors.fill: parent
            hoverEnabled: true
            onClicked: backButton.activated()
        }
        ToolTip.visible: backMouse.containsMouse
        ToolTip.delay: 700
        ToolTip.text: PanelTexts.back
    }
    Text {
        anchors.left: backButton.right
        anchors.leftMargin: 8
        anchors.right: trailingText.left
        anchors.rightMargin: 8
        height: 22
        verticalAlignment: Text.AlignVCenter
        text: header.title
        font: Style.pageTitle
        color: Colors.primary
        elide: Text.ElideRight
    }
    Text {
        id: trailingText
        anchors.right: parent.right
        height: 22
        verticalAlignment: Text.AlignVCenter
        text: header.trailing
        font: Style.footnote
        color: Colors.secondary
    }
}
