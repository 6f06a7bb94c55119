import QtQuick
import QtQuick.Controls.Fusion
import QtQuick.Layouts
import Skelvane.Theme
import Skelvane.Settings

// One permission of the welcome window, with the action its state allows: "Allow" while not
// asked, a green check once allowed, "Open Settings" when denied; while it is "unavailable" (no
// service to ask) the row says `unavailableDetail` under its title instead.
RowLayout {
    id: row
    property string symbol
    property color tone
    property string title
    property string detail
    property string permission
    property string unavailableDetail
    // What the row shows, for whoever checks it.
    readonly property bool showsAllow: allowButton.visible
    readonly property bool showsAllowed: allowedMark.visible
    readonly property bool showsUnavailable: permission === "unavailable"
    signal allow
    signal openSettings
    Layout.preferredHeight: Math.max(48, implicitHeight + 14)
    spacing: 10

    SettingsIcon {
        Layout.leftMargin: 10
        symbol: row.symbol
        tone: row.tone
    }
    Column {
        Layout.fillWidth: true
        // With no button after it, the wrapped detail keeps the row's margin.
        Layout.rightMargin: row.showsUnavailable ? 10 : 0
        spacing: 1
        Text {
            text: row.title
            color: Colors.primary
            font: Style.body
        }
        Text {
            width: parent.width
            text: row.showsUnavailable ? row.unavailableDetail : row.detail
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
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
