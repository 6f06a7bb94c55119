import QtQuick
import Skelvane.Theme

// The label of a settings row: its title, and an info button only when there is an explanation.
// Given less width than its title needs, the title wraps, so the row's control keeps its place.
Item {
    id: label
    property string title
    property string info
    readonly property int spacing: 5
    implicitWidth: Math.ceil(oneLine.implicitWidth) + (button.visible ? spacing + button.implicitWidth : 0)
    implicitHeight: Math.max(titleText.height, button.implicitHeight)

    // The title on one line, never shown: its width is what the title needs unwrapped (a
    // wrapped text's own implicit width follows its wrapping).
    Text {
        id: oneLine
        visible: false
        text: label.title
        textFormat: Text.PlainText
        font: titleText.font
    }
    Text {
        id: titleText
        anchors.verticalCenter: parent.verticalCenter
        width: Math.min(Math.ceil(oneLine.implicitWidth), label.width - (button.visible ? label.spacing + button.implicitWidth : 0))
        text: label.title
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        color: Colors.primary
        font: Style.body
    }
    InfoButton {
        id: button
        objectName: "infoButton"
        x: titleText.width + label.spacing
        anchors.verticalCenter: parent.verticalCenter
        visible: label.info !== ""
        text: label.info
    }
}
