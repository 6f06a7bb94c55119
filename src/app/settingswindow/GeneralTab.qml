import QtQuick
import QtQuick.Controls.Fusion
import QtQuick.Layouts
import Skelvane.Theme
import Skelvane.Settings

// The General tab: the panel's hot key, keep-awake, open at login, appearance and updates.
Column {
    id: tab
    required property SettingsValues values
    required property GeneralActions general
    // The launch-at-login switch (its `enabled`), a C++ object of no QML type.
    required property var login
    padding: 20
    spacing: 16

    FormSection {
        width: tab.width - 2 * tab.padding
        FormRow {
            title: "Open Skelvane"
            info: "Press this shortcut in any app to open or close the panel. Click the field and type a new shortcut to change it."
            HotKeyField {
                objectName: "hotKeyField"
                general: tab.general
            }
        }
        FormRow {
            visible: tab.general.hotKeyMessage !== ""
            SettingsMessage {
                Layout.fillWidth: true
                isError: true
                text: tab.general.hotKeyMessage
            }
        }
        FormRow {
            title: "Keep this computer awake while on power"
            info: "Skelvane cannot check your connection while the computer sleeps. Turn this on to stop idle sleep while the computer is plugged in, so a desk computer logs around the clock. On battery it has no effect, and the display can still sleep."
            SettingSwitch {
                objectName: "keepAwakeSwitch"
                on: tab.values.keepAwakeOnPower
                onFlipped: on => tab.values.keepAwakeOnPower = on
            }
        }
        FormRow {
            visible: tab.general.keepAwakeMessage !== ""
            SettingsMessage {
                objectName: "keepAwakeMessage"
                Layout.fillWidth: true
                isError: true
                text: tab.general.keepAwakeMessage
            }
        }
        FormRow {
            title: "Open at login"
            info: "Skelvane can only log your connection while it is running, so leave this on."
            SettingSwitch {
                objectName: "loginSwitch"
                on: tab.login.enabled
                onFlipped: on => tab.login.enabled = on
            }
        }
    }
    FormSection {
        width: tab.width - 2 * tab.padding
        FormRow {
            title: "Appearance"
            ChoicePicker {
                objectName: "appearancePicker"
                model: tab.values.appearanceTitles
                selected: tab.values.appearanceIndex
                onPicked: index => tab.values.appearanceIndex = index
            }
        }
    }
    FormSection {
        width: tab.width - 2 * tab.padding
        title: "Updates"
        FormRow {
            title: tab.general.versionLabel
            info: tab.general.checksForUpdates ? "Skelvane checks for a new version when it opens and once a day, and asks before installing anything. Every update is signed, so only genuine releases can install." : ""
            Button {
                objectName: "checkForUpdatesButton"
                visible: tab.general.checksForUpdates
                leftPadding: 12
                rightPadding: 12
                text: tab.general.updateButtonTitle
                onClicked: tab.general.checkNow()
            }
        }
        FormRow {
            visible: !tab.general.checksForUpdates
            Text {
                objectName: "noUpdatesText"
                Layout.fillWidth: true
                text: tab.general.noUpdatesText
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: Colors.secondary
                font: Style.callout
            }
        }
        FormRow {
            visible: tab.general.checksForUpdates
            title: "Check for updates automatically"
            info: "Turn this off to check only when you choose Check for Updates."
            SettingSwitch {
                objectName: "automaticChecksSwitch"
                on: tab.general.automaticChecks
                onFlipped: on => tab.general.automaticChecks = on
            }
        }
    }
}
