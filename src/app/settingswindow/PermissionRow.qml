import QtQuick
import QtQuick.Controls.Fusion
import QtQuick.Layouts
import Skelvane.Theme
import Skelvane.Settings

// One permission of the welcome window, with the action its state allows: "Allow" while not
// asked, a green check once allowed, "Open Settings" when denied.
RowLayout {
    id: row
    property string symbol
    property color tone
    property string title
    property string detail
    property string permission
    // What the row shows, for whoever checks it.
    readonly property bool showsAllow: allowButton.visible
    readonly property bool showsAllowed: allowedMark.visible
    signal allow
    signal openSettings
    Layout.preferredHeight: 48
    spacing: 10

    SettingsIcon {
        Layout.leftMargin: 10
        symbol: row.symbol
        tone: row.tone
    }
    Column {
        Layout.fillWidth: true
        spacing: 1
        Text {
            text: row.title
            color: Colors.primary
            font: Style.body
        }
        Text {
            text: row.detail
            color: Colors.secondary
            font: Style.footnote
        }
    }
    Button {
        id: allowButton
        objectName: "allowButton"
        Layout.rightMargin: 10
        visible: row.permission === "notAsked"
        text: SettingsWindowTexts.allow
        font: Style.footnote
        onClicked: row.allow()
    }
    SymbolText {
        id: allowedMark
        Layout.rightMargin: 10
        visible: row.permission === "allowed"
        font.pixelSize: Style.markSymbol
        symbol: "checkmark.circle.fill"
        color: Colors.good
        Accessible.name: SettingsWindowTexts.allowed
    }
    Button {
        Layout.rightMargin: 10
        visible: row.permission === "denied"
        text: SettingsWindowTexts.openSettings
        font: Style.footnote
        onClicked: row.openSettings()
    }
}
