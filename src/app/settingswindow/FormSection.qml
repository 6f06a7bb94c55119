import QtQuick
import Skelvane.Theme

// One group of a settings form: an optional header over a rounded box of rows.
Column {
    id: section
    property string title
    default property alias rows: box.data
    width: parent ? parent.width : 0
    spacing: 6

    Text {
        visible: section.title !== ""
        leftPadding: 10
        text: section.title
        color: Colors.primary
        font: Style.heading
    }
    Rectangle {
        width: section.width
        height: box.implicitHeight
        radius: 8
        color: Style.tint(Colors.dark ? 0.06 : 0.035)
        border.color: Style.tint(0.08)
        Column {
            id: box
            width: parent.width
        }
    }
}
