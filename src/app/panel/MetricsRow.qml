pragma ComponentBehavior: Bound
import QtQuick
import Skelvane.Theme

// The live figures in three equal columns: Router, Internet, Loss. A figure over its threshold
// is drawn in the slow colour.
Rectangle {
    id: metricsRow
    property var figures: []

    implicitHeight: cells.implicitHeight + 16
    radius: 10
    color: Style.tint(0.05)
    Row {
        id: cells
        y: 8
        width: parent.width
        Repeater {
            model: metricsRow.figures
            Column {
                id: figure
                required property var modelData
                width: cells.width / 3
                spacing: 1
                Accessible.role: Accessible.StaticText
                Accessible.name: modelData.value + " " + modelData.label
                Text {
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: figure.modelData.value
                    font: Style.heading
                    color: figure.modelData.over ? Colors.slow : Colors.primary
                }
                Text {
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: figure.modelData.label
                    font: Style.caption
                    color: Colors.secondary
                }
            }
        }
    }
}
