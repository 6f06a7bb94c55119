import QtQuick
import QtQuick.Controls.Basic
import Skelvane.Theme
import Skelvane.Panel

// The latest speed test, or what the runner is doing; orange below the plan's minimum. "Run"
// starts a test; a spinner stands in its place while one runs. 40 px high.
Item {
    required property PanelSpeedTest speedTest

    implicitHeight: 40
    Accessible.role: Accessible.StaticText
    Accessible.name: "Speed test, " + speedTest.detail

    SymbolBadge {
        id: badge
        anchors.verticalCenter: parent.verticalCenter
        size: 24
        symbol: "speedometer"
        fill: PanelStyle.tint(0.1)
        foreground: Colors.primary
    }
    Column {
        anchors.left: badge.right
        anchors.leftMargin: 10
        anchors.right: action.left
        anchors.rightMargin: 6
        anchors.verticalCenter: parent.verticalCenter
        spacing: 1
        Text {
            text: "Speed test"
            font: PanelStyle.row
            color: Colors.primary
        }
        Text {
            width: parent.width
            text: speedTest.detail
            font: PanelStyle.rowDetail
            color: speedTest.belowMinimum ? Colors.slow : Colors.secondary
            elide: Text.ElideRight
        }
    }
    Item {
        id: action
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        width: speedTest.running ? 16 : runButton.implicitWidth
        height: 20
        BusyIndicator {
            anchors.centerIn: parent
            visible: speedTest.running
            running: visible
            width: 16
            height: 16
            padding: 0
        }
        SmallButton {
            id: runButton
            anchors.right: parent.right
            visible: !speedTest.running
            text: "Run"
            toolTip: speedTest.runToolTip
            onClicked: speedTest.run()
        }
    }
}
