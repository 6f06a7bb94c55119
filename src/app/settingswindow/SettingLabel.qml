import QtQuick
import Skelvane.Theme

// The label of a settings row: its title, and an info button only when there is an explanation.
Row {
    id: label
    property string title
    property string info
    spacing: 5

    Text {
        anchors.verticalCenter: parent.verticalCenter
        text: label.title
        textFormat: Text.PlainText
        color: Colors.primary
        font.pixelSize: 13
    }
    InfoButton {
        objectName: "infoButton"
        anchors.verticalCenter: parent.verticalCenter
        visible: label.info !== ""
        text: label.info
    }
}
