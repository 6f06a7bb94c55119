import QtQuick
import QtQuick.Controls.Fusion
import QtQuick.Layouts
import Skelvane.Theme
import Skelvane.Settings

// The Notifications tab: outage notifications, which ones, the permission and the quiet hours.
Column {
    id: tab
    required property SettingsValues values
    required property Permissions permissions
    padding: 20
    spacing: 16

    // The permission is read anew each time the tab comes on screen (and by the window when it
    // shows on this tab).
    onVisibleChanged: if (visible) permissions.refreshNotifications()

    FormSection {
        width: tab.width - 2 * tab.padding
        FormRow {
            title: SettingsWindowTexts.outageNotifications
            info: SettingsWindowTexts.outageNotificationsInfo
            SettingSwitch {
                objectName: "notificationsSwitch"
                on: tab.values.notificationsEnabled
                onFlipped: on => tab.values.notificationsEnabled = on
            }
        }
        FormRow {
            title: SettingsWindowTexts.announce
            info: SettingsWindowTexts.announceInfo
            enabled: tab.values.notificationsEnabled
            ChoicePicker {
                objectName: "announcePicker"
                model: tab.values.notifyTitles
                selected: tab.values.notifyIndex
                onPicked: index => tab.values.notifyIndex = index
            }
        }
        FormRow {
            visible: tab.permissions.notifications === "notAsked"
            title: SettingsWindowTexts.notificationsNotAsked
            Button {
                text: SettingsWindowTexts.allowNotifications
                onClicked: tab.permissions.allowNotifications()
            }
        }
        FormRow {
            visible: tab.permissions.notifications === "unavailable"
            Text {
                objectName: "noNotificationServiceText"
                Layout.fillWidth: true
                text: SettingsWindowTexts.noNotificationService
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: Colors.secondary
                font: Style.callout
            }
        }
        FormRow {
            visible: tab.permissions.notifications === "denied"
            title: SettingsWindowTexts.notificationsDenied
            // The desktop has no such page to open (Permissions).
            Button {
                text: SettingsWindowTexts.openSystemSettings
            }
        }
    }
    FormSection {
        width: tab.width - 2 * tab.padding
        FormRow {
            title: SettingsWindowTexts.quietHours
            info: SettingsWindowTexts.quietHoursInfo
            enabled: tab.values.notificationsEnabled
            SettingSwitch {
                objectName: "quietHoursSwitch"
                on: tab.values.quietHoursEnabled
                onFlipped: on => tab.values.quietHoursEnabled = on
            }
        }
        FormRow {
            visible: tab.values.quietHoursEnabled
            Text {
                text: SettingsWindowTexts.quietFrom
                color: Colors.primary
                font: Style.body
            }
            Item {
                Layout.fillWidth: true
            }
            ChoicePicker {
                objectName: "quietStartPicker"
                implicitWidth: 110
                model: tab.values.hourTitles
                selected: tab.values.quietStartIndex
                onPicked: index => tab.values.quietStartIndex = index
            }
        }
        FormRow {
            visible: tab.values.quietHoursEnabled
            Text {
                text: SettingsWindowTexts.quietUntil
                color: Colors.primary
                font: Style.body
            }
            Item {
                Layout.fillWidth: true
            }
            ChoicePicker {
                implicitWidth: 110
                model: tab.values.hourTitles
                selected: tab.values.quietEndIndex
                onPicked: index => tab.values.quietEndIndex = index
            }
        }
    }
}
