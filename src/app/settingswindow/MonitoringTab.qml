import QtQuick
import QtQuick.Controls.Fusion
import QtQuick.Layouts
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
            title: "Check the connection"
            info: "While an outage is open, Skelvane checks every 2 seconds whatever this says, so the end is timed closely. An outage opens after two failed checks in a row."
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
        title: "Slow connection"
        FormRow {
            title: "Round trip"
            info: "A check counts as slow when the middle internet round trip is over this. Six slow checks in a row (a minute) make a slowdown."
            ChoicePicker {
                model: tab.values.latencyTitles
                selected: tab.values.latencyIndex
                onPicked: index => tab.values.latencyIndex = index
            }
        }
        FormRow {
            title: "Packet loss"
            info: "A check counts as slow when at least this share of the internet echoes get no answer."
            ChoicePicker {
                model: tab.values.lossTitles
                selected: tab.values.lossIndex
                onPicked: index => tab.values.lossIndex = index
            }
        }
        FormRow {
            title: "Steady loss"
            info: "A check also counts as slow when at least this share of the last 90 internet echoes got no answer (5 minutes at the usual pace). This catches a line that keeps dropping a few percent, which hurts calls but rarely fails a single check."
            ChoicePicker {
                model: tab.values.sustainedLossTitles
                selected: tab.values.sustainedLossIndex
                onPicked: index => tab.values.sustainedLossIndex = index
            }
        }
    }
    FormSection {
        width: tab.width - 2 * tab.padding
        title: "Internet addresses"
        FormRow {
            title: "Ping these"
            info: "Public IPv4 addresses on different networks, so one company's trouble is not read as your line being down. The defaults are Cloudflare, Google and Quad9. If none answers, Skelvane also tries an HTTPS request before calling the internet down."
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
                text: "Use defaults"
                onClicked: tab.targets.useDefaults()
            }
            Button {
                objectName: "applyButton"
                text: "Apply"
                enabled: tab.targets.hasChanges
                opacity: enabled ? 1 : 0.5
                onClicked: tab.targets.commit()
            }
        }
    }
    FormSection {
        width: tab.width - 2 * tab.padding
        title: "Report details"
        FormRow {
            title: "Look up public IP address and provider"
            info: "On a network change and then hourly, Skelvane asks its own server which address your connection uses and which network owns it, for the report's Connection table. The server stores and logs nothing. Behind a VPN it names the VPN's network, not your provider."
            SettingSwitch {
                on: tab.values.publicNetworkLookup
                onFlipped: on => tab.values.publicNetworkLookup = on
            }
        }
    }
}
