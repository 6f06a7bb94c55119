import QtQuick
import Skelvane.Theme

// A hairline across the panel with 8 px above and below.
Item {
    implicitHeight: 17
    Rectangle {
        y: 8
        width: parent.width
        height: 1
        color: Style.tint(0.1)
    }
}
