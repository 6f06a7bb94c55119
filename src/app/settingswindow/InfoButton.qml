import QtQuick
import QtQuick.Controls.Fusion
import Skelvane.Theme
import Skelvane.Settings

// The small info button: the explanation as its tooltip, and in a popover below it on a click.
AbstractButton {
    id: button
    readonly property bool popoverShown: popover.visible
    readonly property Popup explanation: popover
    implicitWidth: implicitContentWidth
    implicitHeight: implicitContentHeight
    hoverEnabled: true
    Accessible.name: SettingsWindowTexts.moreAboutSetting
    ToolTip.visible: hovered && !popover.visible
    ToolTip.text: text
    ToolTip.delay: 600
    onClicked: {
        if (popover.visible) {
            popover.close();
        } else {
            place();
            popover.open();
        }
    }

    // Below the button where the explanation fits inside the window, else above it, so that a
    // button near the window's bottom edge does not have it cut off.
    function place() {
        const below = button.mapToItem(null, 0, button.height + gap).y;
        popover.y = below + popover.implicitHeight <= button.Window.height - gap
                ? button.height + gap : -popover.implicitHeight - gap;
    }
    readonly property int gap: 4

    contentItem: SymbolText {
        font.pixelSize: Style.infoSymbol
        symbol: "info.circle"
        color: Colors.secondary
    }
    background: Item {
        FocusRing {
            shown: button.visualFocus
            radius: width / 2
        }
    }

    Popup {
        id: popover
        x: (button.width - width) / 2
        // Kept inside the window sideways too.
        margins: button.gap
        padding: 14
        // The explanation is laid out 260 points wide and wraps, never cut short.
        width: 260 + leftPadding + rightPadding
        closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutsideParent
        // Takes the keyboard while open, so that Escape closes it.
        focus: true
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
            font: Style.callout
        }
    }
}
