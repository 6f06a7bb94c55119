import QtQuick
import Skelvane.Theme

// The mark of the control the keyboard's focus is on: an accent ring just outside the item it is
// placed in (a control's background), shown while `shown` holds (the control's `visualFocus`, so
// a click alone does not show it).
Rectangle {
    property bool shown
    anchors.fill: parent
    anchors.margins: -2
    visible: shown
    color: "transparent"
    border.width: 2
    border.color: Colors.accent
}
