import QtQuick
import Skelvane.Theme

// A group box of the incident page: its rows stacked with dividers between them, 10 px in from
// the sides and 3 px from top and bottom, on a rounded tint of the primary colour.
Rectangle {
    default property alias rows: column.data

    implicitHeight: column.implicitHeight + 6
    radius: 10
    color: Style.tint(0.05)
    Column {
        id: column
        x: 10
        y: 3
        width: parent.width - 20
    }
}
