import QtQuick
import QtQuick.Controls.Basic
import Skelvane.Theme

// A push button at the small control size, with a tool tip; Return and Enter press it as
// Space does.
Button {
    id: button
    property string toolTip

    Keys.onReturnPressed: button.clicked()
    Keys.onEnterPressed: button.clicked()
    implicitHeight: 20
    topPadding: 2
    bottomPadding: 2
    leftPadding: 10
    rightPadding: 10
    font: Style.footnote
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
        border.width: button.visualFocus ? 2 : 0
        border.color: Colors.accent
    }
    ToolTip.visible: hovered && toolTip !== ""
    ToolTip.delay: 700
    ToolTip.text: toolTip
}
