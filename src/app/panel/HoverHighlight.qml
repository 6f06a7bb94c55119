import QtQuick
import Skelvane.Theme

// A menu row's rounded background while the pointer is over it.
Rectangle {
    property bool active

    radius: 6
    color: Style.tint(active ? 0.09 : 0)
}
