import QtQuick
import QtQuick.Controls.Basic
import Skelvane.Theme

// A push button at the small control size, with a tool tip.
Button {
    id: button
    property string toolTip

    implicitHeight: 20
    topPadding: 2
    bottomPadding: 2
    leftPadding: 10
    rightPadding: 10
    font.pixelSize: 11
    contentItem: Text {
        text: button.text
        font: button.font
        color: Colors.primary
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }
    background: Rectangle {
        radius: 5
        color: Style.tint(button.down ? 0.18 : button.hovered ? 0.12 : 0.08)
    }
    ToolTip.visible: hovered && toolTip !== ""
    ToolTip.delay: 700
    ToolTip.text: toolTip
}
