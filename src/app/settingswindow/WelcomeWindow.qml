pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Fusion
import QtQuick.Layouts
import Skelvane.Theme
import Skelvane.Settings

// The first-run welcome: a 460-point floating window without a title bar, on a rounded
// background, that can be dragged by any empty part. Return continues; Escape closes it.
ThemedWindow {
    id: window
    required property Permissions permissions
    // The launch-at-login switch (its `enabled`), a C++ object of no QML type.
    required property var login
    // Solid background instead of the translucent one (reduced transparency).
    required property bool solid
    // Why showing it could not be recorded; empty when it was.
    property string saveMessage
    // Round corners, clear around them; square where nothing would draw the desk behind them.
    required property bool rounded
    // "Continue" or Return.
    signal continued

    width: 460
    height: Math.ceil(content.implicitHeight)
    flags: Qt.Tool | Qt.FramelessWindowHint | Qt.WindowStaysOnTopHint
    color: "transparent"
    // The rounded background below is the window's only one.
    background: null

    Shortcut {
        sequences: ["Return", "Enter"]
        onActivated: window.continued()
    }
    Shortcut {
        sequence: "Escape"
        onActivated: window.close()
    }

    Rectangle {
        objectName: "welcomeBackground"
        anchors.fill: parent
        radius: window.rounded ? 20 : 0
        // Nothing shows through where nothing composites the screen: solid there too.
        color: window.solid || !window.rounded ? Colors.windowBackground : Colors.panelBackground
        border.color: Style.tint(0.12)
        DragHandler {
            target: null
            onActiveChanged: if (active) window.startSystemMove()
        }
    }

    ColumnLayout {
        id: content
        width: parent.width
        spacing: 0

        Image {
            Layout.alignment: Qt.AlignHCenter
            Layout.topMargin: 34
            Layout.bottomMargin: 10
            Layout.preferredWidth: 96
            Layout.preferredHeight: 96
            source: "skelvane.svg"
            sourceSize.width: 192
            sourceSize.height: 192
        }
        Text {
            Layout.alignment: Qt.AlignHCenter
            Layout.bottomMargin: 26
            text: SettingsWindowTexts.welcome
            color: Colors.primary
            font: Style.largeTitle
        }
        ColumnLayout {
            Layout.leftMargin: 34 + 12
            Layout.rightMargin: 34 + 12
            Layout.bottomMargin: 26
            spacing: 18
            Repeater {
                model: [
                    { symbol: "wifi.router", title: SettingsWindowTexts.checksAllDay,
                      detail: SettingsWindowTexts.checksAllDayDetail },
                    { symbol: "chart.bar.xaxis", title: SettingsWindowTexts.evidence,
                      detail: SettingsWindowTexts.evidenceDetail },
                    { symbol: "lock", title: SettingsWindowTexts.staysHere,
                      detail: SettingsWindowTexts.staysHereDetail }
                ]
                RowLayout {
                    id: feature
                    required property var modelData
                    spacing: 16
                    SymbolText {
                        Layout.preferredWidth: 40
                        horizontalAlignment: Text.AlignHCenter
                        font.pixelSize: Style.featureSymbol
                        symbol: feature.modelData.symbol
                        color: Colors.accent
                        Accessible.ignored: true
                    }
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 2
                        Text {
                            text: feature.modelData.title
                            color: Colors.primary
                            font: Style.heading
                        }
                        Text {
                            Layout.fillWidth: true
                            text: feature.modelData.detail
                            wrapMode: Text.Wrap
                            color: Colors.secondary
                            font: Style.callout
                        }
                    }
                }
            }
        }
        Rectangle {
            Layout.fillWidth: true
            Layout.leftMargin: 34
            Layout.rightMargin: 34
            Layout.bottomMargin: 8
            implicitHeight: box.implicitHeight
            radius: 10
            color: Style.tint(0.05)
            ColumnLayout {
                id: box
                width: parent.width
                spacing: 0
                PermissionRow {
                    objectName: "notificationsRow"
                    Layout.fillWidth: true
                    symbol: "bell.badge.fill"
                    tone: Colors.down
                    title: SettingsWindowTexts.notifications
                    detail: SettingsWindowTexts.notificationsDetail
                    unavailableDetail: SettingsWindowTexts.noNotificationService
                    permission: window.permissions.notifications
                    onAllow: window.permissions.allowNotifications()
                    // The desktop has no such page to open (Permissions).
                }
                Divider {}
                PermissionRow {
                    objectName: "locationRow"
                    Layout.fillWidth: true
                    symbol: "location.fill"
                    tone: Colors.accent
                    title: SettingsWindowTexts.location
                    detail: SettingsWindowTexts.locationDetail
                    permission: window.permissions.location
                    onAllow: window.permissions.allowLocation()
                }
                Divider {}
                RowLayout {
                    Layout.fillWidth: true
                    Layout.preferredHeight: 44
                    spacing: 10
                    SettingsIcon {
                        Layout.leftMargin: 10
                        symbol: "power"
                        tone: Colors.idle
                    }
                    Text {
                        Layout.fillWidth: true
                        text: SettingsWindowTexts.openAtLogin
                        color: Colors.primary
                        font: Style.body
                    }
                    SettingSwitch {
                        objectName: "openAtLogin"
                        Layout.rightMargin: 10
                        Accessible.name: SettingsWindowTexts.openAtLogin
                        // The small size.
                        implicitWidth: 29
                        implicitHeight: 17
                        on: window.login.enabled
                        onFlipped: on => window.login.enabled = on
                    }
                }
            }
        }
        Text {
            Layout.alignment: Qt.AlignHCenter
            Layout.bottomMargin: 22
            text: SettingsWindowTexts.permissionsOptional
            color: Colors.secondary
            font: Style.footnote
        }
        SettingsMessage {
            objectName: "saveMessage"
            visible: text !== ""
            Layout.fillWidth: true
            Layout.leftMargin: 34
            Layout.rightMargin: 34
            Layout.bottomMargin: 16
            horizontalAlignment: Text.AlignHCenter
            isError: true
            text: window.saveMessage
        }
        Button {
            id: continueButton
            objectName: "continueButton"
            Layout.alignment: Qt.AlignHCenter
            Layout.bottomMargin: 28
            Layout.preferredWidth: 220
            Layout.preferredHeight: 32
            text: SettingsWindowTexts.continueTitle
            onClicked: window.continued()
            // The prominent style: the accent colour filled, the title in white.
            background: Rectangle {
                radius: 7
                color: continueButton.down ? Qt.darker(Colors.accent, 1.15) : Colors.accent
                FocusRing {
                    shown: continueButton.visualFocus
                    radius: 10
                }
            }
            contentItem: Text {
                text: continueButton.text
                color: "white"
                font: Style.prominentButton
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
            }
        }
    }

    component Divider: Rectangle {
        Layout.fillWidth: true
        Layout.leftMargin: 44
        implicitHeight: 1
        color: Style.tint(0.1)
    }
}
