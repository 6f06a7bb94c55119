import QtQuick
import QtQuick.Controls.Fusion
import QtQuick.Layouts
import Skelvane.Theme
import Skelvane.Settings

// The Speed test tab: the schedule, a test now with the latest result, and the user's plan.
Column {
    id: tab
    required property SettingsValues values
    required property SpeedTestRow speed
    padding: 20
    spacing: 16

    FormSection {
        width: tab.width - 2 * tab.padding
        FormRow {
            title: SettingsWindowTexts.runSpeedTest
            info: SettingsWindowTexts.runSpeedTestInfo
            ChoicePicker {
                objectName: "speedTestPicker"
                model: tab.values.speedTestTitles
                selected: tab.values.speedTestIndex
                onPicked: index => tab.values.speedTestIndex = index
            }
        }
        FormRow {
            title: tab.speed.latestTitle
            BusyIndicator {
                visible: tab.speed.running
                running: visible
                Layout.preferredWidth: 20
                Layout.preferredHeight: 20
            }
            Button {
                visible: !tab.speed.running
                text: SettingsWindowTexts.runNow
                onClicked: tab.speed.runNow()
            }
        }
        FormRow {
            visible: tab.speed.message !== ""
            SettingsMessage {
                Layout.fillWidth: true
                isError: true
                text: tab.speed.message
            }
        }
    }
    FormSection {
        width: tab.width - 2 * tab.padding
        title: SettingsWindowTexts.yourPlan
        FormRow {
            title: SettingsWindowTexts.minimumDownload
            info: SettingsWindowTexts.minimumDownloadInfo
            TextField {
                id: minimum
                objectName: "minimumField"
                Layout.preferredWidth: 80
                horizontalAlignment: TextInput.AlignRight
                placeholderText: SettingsWindowTexts.notSet
                // Not bound while typing: every edit stores at once, and the stored form of a
                // half-typed number ("36,") would overwrite what is typed.
                Component.onCompleted: text = tab.values.minimumText
                onTextEdited: tab.values.minimumText = text
                onActiveFocusChanged: if (!activeFocus) text = tab.values.minimumText
                Connections {
                    target: tab.values
                    function onChanged() {
                        if (!minimum.activeFocus)
                            minimum.text = tab.values.minimumText;
                    }
                }
            }
            Text {
                text: SettingsWindowTexts.mbps
                color: Colors.secondary
                font: Style.body
            }
        }
        FormRow {
            title: SettingsWindowTexts.planName
            info: SettingsWindowTexts.planNameInfo
            TextField {
                objectName: "planField"
                Layout.preferredWidth: 220
                Layout.maximumWidth: 220
                horizontalAlignment: TextInput.AlignRight
                placeholderText: SettingsWindowTexts.optional
                text: tab.values.planName
                onTextEdited: tab.values.planName = text
            }
        }
        FormRow {
            title: SettingsWindowTexts.ukNation
            info: SettingsWindowTexts.ukNationInfo
            ChoicePicker {
                model: tab.values.ukNationTitles
                selected: tab.values.ukNationIndex
                onPicked: index => tab.values.ukNationIndex = index
            }
        }
    }
}
