import QtQuick

// A menu row's rounded background while the pointer is over it.
Rectangle {
    property bool active

    radius: 6
    color: PanelStyle.tint(active ? 0.09 : 0)
}
