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
            title: "Run a speed test"
            info: "Tests use speedtest-cli and its servers, take about 20 seconds and use some data. They are skipped on a phone hotspot, in Low Data Mode and during an outage. Checks pause while a test runs, so a test never makes the log look worse."
            ChoicePicker {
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
                text: "Run now"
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
        title: "Your plan"
        FormRow {
            title: "Minimum guaranteed download"
            info: "The minimum guaranteed speed in your contract or welcome letter. Tests and the report are compared with it."
            TextField {
                id: minimum
                objectName: "minimumField"
                Layout.preferredWidth: 80
                horizontalAlignment: TextInput.AlignRight
                placeholderText: "Not set"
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
                text: "Mbps"
                color: Colors.secondary
                font: Style.body
            }
        }
        FormRow {
            title: "Plan name"
            info: "Shown at the top of the report, for example \"Fibre 150\"."
            TextField {
                objectName: "planField"
                Layout.preferredWidth: 220
                Layout.maximumWidth: 220
                horizontalAlignment: TextInput.AlignRight
                placeholderText: "Optional"
                text: tab.values.planName
                onTextEdited: tab.values.planName = text
            }
        }
        FormRow {
            title: "UK nation"
            info: "For UK users the report adds Ofcom's guidance, with its source dates, and counts working days from when you reported a fault, using that nation's bank holidays."
            ChoicePicker {
                model: tab.values.ukNationTitles
                selected: tab.values.ukNationIndex
                onPicked: index => tab.values.ukNationIndex = index
            }
        }
    }
}
