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
            title: SettingsWindowTexts.openSkelvane
            info: SettingsWindowTexts.openSkelvaneInfo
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
            title: SettingsWindowTexts.keepAwake
            info: SettingsWindowTexts.keepAwakeInfo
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
            title: SettingsWindowTexts.openAtLogin
            info: SettingsWindowTexts.openAtLoginInfo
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
            title: SettingsWindowTexts.appearance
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
        title: SettingsWindowTexts.updates
        FormRow {
            title: tab.general.versionLabel
            info: tab.general.checksForUpdates ? SettingsWindowTexts.updatesInfo : ""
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
            title: SettingsWindowTexts.automaticChecks
            info: SettingsWindowTexts.automaticChecksInfo
            SettingSwitch {
                objectName: "automaticChecksSwitch"
                on: tab.general.automaticChecks
                onFlipped: on => tab.general.automaticChecks = on
            }
        }
    }
}
