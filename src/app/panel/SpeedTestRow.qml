pragma ComponentBehavior: Bound
import QtQuick
import Skelvane.Theme
import Skelvane.Panel

// The latest speed test, or what the runner is doing; orange below the plan's minimum. "Run"
// starts a test; a spinner stands in its place while one runs. 40 px high.
Item {
    id: speedTestRow
    required property PanelSpeedTest speedTest

    objectName: "speedTestRow"
    implicitHeight: 40
    Accessible.role: Accessible.StaticText
    Accessible.name: PanelTexts.speedTest + ", " + speedTest.detail

    SymbolBadge {
        id: badge
        anchors.verticalCenter: parent.verticalCenter
        size: 24
        symbol: "speedometer"
        fill: Style.tint(0.1)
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
            text: PanelTexts.speedTest
            font: Style.body
            color: Colors.primary
        }
        Text {
            width: parent.width
            text: speedTestRow.speedTest.detail
            font: Style.footnote
            color: speedTestRow.speedTest.belowMinimum ? Colors.slow : Colors.secondary
            elide: Text.ElideRight
        }
    }
    Item {
        id: action
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        width: speedTestRow.speedTest.running ? 16 : runButton.implicitWidth
        height: 20
        // A small spinning indicator: eight dots fading round a circle.
        Item {
            anchors.centerIn: parent
            visible: speedTestRow.speedTest.running
            width: 16
            height: 16
            Accessible.role: Accessible.Animation
            Repeater {
                model: 8
                Rectangle {
                    required property int index
                    x: 6.5 + 6 * Math.cos(index * Math.PI / 4)
                    y: 6.5 + 6 * Math.sin(index * Math.PI / 4)
                    width: 3
                    height: 3
                    radius: 1.5
                    color: Colors.secondary
                    opacity: 0.2 + 0.8 * index / 7
                }
            }
            RotationAnimator on rotation {
                running: speedTestRow.speedTest.running
                from: 0
                to: 360
                duration: 1000
                loops: Animation.Infinite
            }
        }
        SmallButton {
            id: runButton
            anchors.right: parent.right
            visible: !speedTestRow.speedTest.running
            text: PanelTexts.runSpeedTest
            toolTip: speedTestRow.speedTest.runToolTip
            onClicked: speedTestRow.speedTest.run()
        }
    }
}
