import QtQuick
import QtQuick.Controls.Fusion
import Skelvane.Theme

// The small info button: the explanation as its tooltip, and in a popover below it on a click.
AbstractButton {
    id: button
    readonly property bool popoverShown: popover.visible
    implicitWidth: implicitContentWidth
    implicitHeight: implicitContentHeight
    hoverEnabled: true
    Accessible.name: "More about this setting"
    ToolTip.visible: hovered && !popover.visible
    ToolTip.text: text
    ToolTip.delay: 600
    onClicked: popover.visible ? popover.close() : popover.open()

    contentItem: SymbolText {
        font.pixelSize: 15
        symbol: "info.circle"
        color: Colors.secondary
    }
    background: null

    Popup {
        id: popover
        y: button.height + 4
        x: (button.width - width) / 2
        padding: 14
        // The explanation is laid out 260 points wide and wraps, never cut short.
        width: 260 + leftPadding + rightPadding
        closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutsideParent
        background: Rectangle {
            radius: 8
            color: Colors.controlBackground
            border.color: Style.tint(0.15)
        }
        contentItem: Text {
            text: button.text
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignLeft
            color: Colors.primary
            font.pixelSize: 12
        }
    }
}
