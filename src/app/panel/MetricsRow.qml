import QtQuick
import Skelvane.Theme

// The live figures in three equal columns: Router, Internet, Loss. A figure over its threshold
// is drawn in the slow colour.
Rectangle {
    property var figures: []

    implicitHeight: cells.implicitHeight + 16
    radius: 10
    color: PanelStyle.tint(0.05)
    Row {
        id: cells
        y: 8
        width: parent.width
        Repeater {
            model: figures
            Column {
                required property var modelData
                width: cells.width / 3
                spacing: 1
                Accessible.role: Accessible.StaticText
                Accessible.name: modelData.value + " " + modelData.label
                Text {
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: modelData.value
                    font.pixelSize: 13
                    font.weight: Font.DemiBold
                    color: modelData.over ? Colors.slow : Colors.primary
                }
                Text {
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: modelData.label
                    font.pixelSize: 10
                    color: Colors.secondary
                }
            }
        }
    }
}
