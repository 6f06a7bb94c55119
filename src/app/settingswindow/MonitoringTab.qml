import QtQuick
import QtQuick.Controls.Fusion
import QtQuick.Layouts
import Skelvane.Theme
import Skelvane.Settings

// The Monitoring tab: check interval, slow-connection limits, internet addresses and the
// public-network lookup.
Column {
    id: tab
    required property SettingsValues values
    required property TargetsField targets
    padding: 20
    spacing: 16

    FormSection {
        width: tab.width - 2 * tab.padding
        FormRow {
            title: SettingsWindowTexts.checkConnection
            info: SettingsWindowTexts.checkConnectionInfo
            ChoicePicker {
                objectName: "intervalPicker"
                model: tab.values.intervalTitles
                selected: tab.values.intervalIndex
                onPicked: index => tab.values.intervalIndex = index
            }
        }
    }
    FormSection {
        width: tab.width - 2 * tab.padding
        title: SettingsWindowTexts.slowConnection
        FormRow {
            title: SettingsWindowTexts.roundTrip
            info: SettingsWindowTexts.roundTripInfo
            ChoicePicker {
                model: tab.values.latencyTitles
                selected: tab.values.latencyIndex
                onPicked: index => tab.values.latencyIndex = index
            }
        }
        FormRow {
            title: SettingsWindowTexts.packetLoss
            info: SettingsWindowTexts.packetLossInfo
            ChoicePicker {
                model: tab.values.lossTitles
                selected: tab.values.lossIndex
                onPicked: index => tab.values.lossIndex = index
            }
        }
        FormRow {
            title: SettingsWindowTexts.steadyLoss
            info: SettingsWindowTexts.steadyLossInfo
            ChoicePicker {
                model: tab.values.sustainedLossTitles
                selected: tab.values.sustainedLossIndex
                onPicked: index => tab.values.sustainedLossIndex = index
            }
        }
    }
    FormSection {
        width: tab.width - 2 * tab.padding
        title: SettingsWindowTexts.internetAddresses
        FormRow {
            title: SettingsWindowTexts.pingThese
            info: SettingsWindowTexts.pingTheseInfo
            TextField {
                objectName: "targetsField"
                Layout.maximumWidth: 220
                Layout.preferredWidth: 220
                horizontalAlignment: TextInput.AlignRight
                placeholderText: tab.targets.placeholder
                text: tab.targets.text
                onTextEdited: tab.targets.text = text
                onAccepted: tab.targets.commit()
            }
        }
        FormRow {
            SettingsMessage {
                objectName: "targetsMessage"
                visible: tab.targets.message !== ""
                Layout.fillWidth: true
                text: tab.targets.message
                isError: tab.targets.messageIsError
            }
            Item {
                Layout.fillWidth: true
            }
            Button {
                text: SettingsWindowTexts.useDefaults
                onClicked: tab.targets.useDefaults()
            }
            Button {
                objectName: "applyButton"
                text: SettingsWindowTexts.apply
                enabled: tab.targets.hasChanges
                opacity: enabled ? 1 : 0.5
                onClicked: tab.targets.commit()
            }
        }
    }
    FormSection {
        width: tab.width - 2 * tab.padding
        title: SettingsWindowTexts.reportDetails
        FormRow {
            visible: tab.values.offersNetworkLookup
            title: SettingsWindowTexts.lookUpNetwork
            info: SettingsWindowTexts.lookUpNetworkInfo
            SettingSwitch {
                objectName: "networkLookupSwitch"
                on: tab.values.publicNetworkLookup
                onFlipped: on => tab.values.publicNetworkLookup = on
            }
        }
        FormRow {
            visible: !tab.values.offersNetworkLookup
            Text {
                objectName: "noNetworkLookupText"
                Layout.fillWidth: true
                text: SettingsWindowTexts.noNetworkLookup
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: Colors.secondary
                font: Style.callout
            }
        }
    }
}
